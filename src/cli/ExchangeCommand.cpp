#include "ExchangeCommand.h"

#include <iostream>

#include "Exchange.h"
#include "StandardErrorMessages.h"
#include "TextUtil.h"
#include "Value.h"

namespace helmax {
namespace {

std::string CodeList(const std::vector<TCurrency>& currencies) {
  std::string out;
  for (const TCurrency& c : currencies) out += (out.empty() ? "" : " ") + c.CharCode;
  return out;
}

std::string DayText(double day) { return ValueToText(TValue::MakeDateTime(day)); }

// Opens the database; the tool shows why not ("OpenFirebirdFile -> " or
// "OpenAccessFile -> " and the reason).
bool OpenDatabase(TExchange& exchange, const std::string& file, TOpenOutcome& opened) {
  opened = exchange.Open(file, {});
  return opened.Opened;
}

}  // namespace

const TCurrency* FindCurrency(const std::vector<TCurrency>& currencies, const std::string& code) {
  for (const TCurrency& c : currencies)
    if (EqualsIgnoringCase(c.CharCode, code)) return &c;
  for (const TCurrency& c : currencies)
    if (std::to_string(c.NumCode) == code) return &c;
  return nullptr;
}

const TCurrency* ChooseReference(const std::vector<TCurrency>& references, const TCurrency& from, const TCurrency& to) {
  for (const TCurrency* wanted : {&to, &from})
    for (const TCurrency& r : references)
      if (r.NumCode == wanted->NumCode) return &r;
  return references.empty() ? nullptr : &references.front();
}

int RunExchangeCommand(TCalculatorForTools& calc, const TExchangeCommand& command) {
  TStandardErrorMessages ui;
  TExchange exchange(ui);
  TOpenOutcome opened;
  if (!OpenDatabase(exchange, command.Database, opened)) return 2;
  TExchangeRequest request;
  request.Amount = command.Amount;
  request.Date = command.Date;
  request.ShowQuotes = command.ShowQuotes;
  const TCurrency* from = FindCurrency(opened.Currencies, command.From);
  const TCurrency* to = FindCurrency(opened.Currencies, command.To);
  for (const auto& [found, code] : {std::pair{from, command.From}, std::pair{to, command.To}})
    if (found == nullptr) {
      ui.ShowMessage("helmax-eval: unknown currency \"" + code + "\" (the database has " + CodeList(opened.Currencies) +
                     ")");
      return 1;
    }
  const TCurrency* reference = nullptr;
  if (command.Reference) {
    reference = FindCurrency(opened.References, *command.Reference);
    if (reference == nullptr) {
      ui.ShowMessage("helmax-eval: \"" + *command.Reference +
                     "\" is not a reference currency of the database (those are " + CodeList(opened.References) + ")");
      return 1;
    }
  } else {
    reference = ChooseReference(opened.References, *from, *to);
    if (reference == nullptr) {
      ui.ShowMessage("helmax-eval: the database has no quotes");
      return 1;
    }
  }
  request.Reference = *reference;
  request.From = *from;
  request.To = *to;
  const TExchangeOutcome out = exchange.Calculate(calc, request, ProductOfFile(command.Database));
  if (!out.Converted) return 1;
  std::cout << out.Results << '\n';
  std::cout.flush();
  return ui.Count == 0 ? 0 : 1;
}

int RunRatesCommand(const std::string& database) {
  TStandardErrorMessages ui;
  TExchange exchange(ui);
  TOpenOutcome opened;
  if (!OpenDatabase(exchange, database, opened)) return 2;
  try {
    for (const TCurrency& c : opened.Currencies)
      std::cout << c.NumCode << ' ' << c.CharCode << ' ' << c.CurrName << '\n';
    std::cout << "Reference currencies: " << CodeList(opened.References) << '\n';
    if (const std::optional<double> first = exchange.EarliestDate())
      std::cout << "Quotes from " << DayText(*first) << " to " << DayText(exchange.LatestDate()) << '\n';
    else std::cout << "No quotes\n";
  } catch (const TRatesDatabaseError& e) {
    std::cout.flush();
    std::cerr << "helmax-eval: " << database << ": " << e.what() << '\n';
    return 2;
  }
  std::cout.flush();
  return 0;
}

}  // namespace helmax
