#include "ConversionCommand.h"

#include <iostream>

#include "UnitConversion.h"
#include "UnitLookup.h"

namespace helmax {

int PrintConversion(TCalculatorForTools& calc, TConversionTable& table, const TConvertRequest& request) {
  const TUnitPairMatch units = FindUnitPair(table.Categories(), request.From, request.To);
  if (!units.Found()) {
    std::cerr << units.Refusal << '\n';
    return 1;
  }
  TUnitConversion conversion(calc, table);
  const TConversionOutcome out =
      conversion.Calculate(request.Value, units.From.Category, units.From.Unit, units.To.Unit);
  if (out.Value.empty()) return 1;
  std::cout << out.Value << '\n';
  return 0;
}

int PrintUnits(const TConversionTable& table, const std::optional<std::string>& category) {
  const std::vector<TUnitCategory>& categories = table.Categories();
  if (!category) {
    for (std::size_t c = 0; c < categories.size(); ++c) std::cout << c + 1 << ' ' << categories[c].Name << '\n';
    return 0;
  }
  const TCategoryMatch found = FindCategoryByName(categories, *category);
  if (!found.Found()) {
    std::cerr << found.Refusal << '\n';
    return 1;
  }
  const TUnitCategory& c = categories[static_cast<std::size_t>(found.Category)];
  for (std::size_t u = 0; u < c.Units.size(); ++u)
    std::cout << found.Category + 1 << ' ' << u + 1 << ' ' << c.Units[u].Name << '\n';
  return 0;
}

}  // namespace helmax
