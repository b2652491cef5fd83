// helmax-eval --convert VALUE FROM TO and --units [CATEGORY]: the
// conversion window's calculation, with the units found by their names,
// and the lists of the table in use with the numbers Conv takes.
#pragma once

#include <optional>
#include <string>

#include "CalculatorForTools.h"
#include "ConversionTable.h"

namespace helmax {

struct TConvertRequest {
  std::string Value;  // an expression, evaluated with the user's definitions
  std::string From, To;
};

// Finds the two units by name and converts the value as the window's
// "&Calculate" does, printing what its "Value:" box shows (0). A name
// that fits no unit, or more than one, units of different categories and
// a failed evaluation or conversion are reported on standard error (1).
int PrintConversion(TCalculatorForTools& calc, TConversionTable& table, const TConvertRequest& request);

// Without a category: one line per category, its number and name. With
// one (a name, its unique start, or its number): one line per unit, the
// category's number, the unit's number and its name. An unknown or
// ambiguous category is reported on standard error (1).
int PrintUnits(const TConversionTable& table, const std::optional<std::string>& category);

}  // namespace helmax
