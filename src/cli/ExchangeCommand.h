// helmax-eval --exchange and --rates: the exchange window's Calculate, and
// what the window's lists and status bar tell of a rates database.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CalculatorForTools.h"
#include "RatesDatabase.h"

namespace helmax {

struct TExchangeCommand {
  std::string Database;                  // .mdb or .fdb
  std::string Amount, From, To;          // an expression, two currencies
  std::string Date = "Last";             // a date expression
  std::optional<std::string> Reference;  // default: see ChooseReference
  bool ShowQuotes = false;               // the quotes and the definition too
};

// The currency a code names: its CharCode (case ignored) or its NumCode.
const TCurrency* FindCurrency(const std::vector<TCurrency>& currencies, const std::string& code);

// The reference currency of a conversion when none is asked for: To when it
// is a reference currency, else From when it is one (so that a quote
// between the two is used directly), else the first of the reference list.
// Null when the database has no reference currency.
const TCurrency* ChooseReference(const std::vector<TCurrency>& references, const TCurrency& from, const TCurrency& to);

// Converts as the window's Calculate does, with the calculator's
// definitions, and prints the results box. Returns 0 when a result line
// (a converted amount or "No exchange") was printed, 1 after a message
// (unknown currency, bad amount or date, incorrect rate), 2 when the
// database cannot be opened or read. Messages go to standard error.
int RunExchangeCommand(TCalculatorForTools& calc, const TExchangeCommand& command);

// Lists the database's currencies (NumCode, CharCode, CurrName, in the
// order of the From and To lists), its reference currencies and the days
// of its oldest and newest quotes. Returns 0, or 2 when the database
// cannot be opened or read.
int RunRatesCommand(const std::string& database);

}  // namespace helmax
