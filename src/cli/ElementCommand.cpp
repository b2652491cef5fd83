#include "ElementCommand.h"

#include <iostream>

#include "StandardErrorMessages.h"

namespace helmax {

std::string ElementText(const TPeriodicTable& table, const TElement& element) {
  std::string out = "Number: " + std::to_string(element.Number) + "\n";
  out += "Symbol: " + element.Symbol + "\n";
  out += "Name: " + element.Name + "\n";
  out += std::string("Class: ") + ElementClassName(element.Class) + "\n";
  out += std::string("State: ") + MatterStateName(element.State) + "\n";
  if (element.Group != 0) out += "Group: " + std::to_string(element.Group) + "\n";
  if (element.Period != 0) out += "Period: " + std::to_string(element.Period) + "\n";
  if (element.Radioactive) out += "Radioactive\n";
  if (element.Toxic) out += "Toxic\n";
  if (element.Synthetic) out += "Synthetic\n";
  if (!element.Oxidation.empty()) {
    out += "Oxidation:";
    for (int state : element.Oxidation) out += " " + OxidationText(state);
    out += "\n";
  }
  for (int number = 1; number < table.PropertyRowCount(); ++number) {
    const std::string value = table.Value(element, number);
    // A row the file leaves without a name and a value stays blank in the
    // window; here it is left out.
    if (value.empty() && table.PropertyName(number).empty()) continue;
    std::string line = table.PropertyName(number) + " =";
    if (!value.empty()) {
      line += " " + value;
      const std::string unit = table.Unit(number);
      if (!unit.empty()) line += " " + unit;
    }
    out += line + "\n";
  }
  return out;
}

int RunElementCommand(const std::string& typed, const std::string& pteFile) {
  TStandardErrorMessages ui("helmax-eval: ");
  TPeriodicTable table(ui);
  if (!pteFile.empty() && !table.ReadFile(pteFile)) return 2;
  const int fileMessages = ui.Count;
  const TElement* element = table.FindTyped(typed);
  if (element == nullptr) {
    ui.ShowMessage("no element is named \"" + typed + "\" (give a symbol, an atomic number or a name)");
    return 1;
  }
  std::cout << ElementText(table, *element);
  std::cout.flush();
  return fileMessages == 0 ? 0 : 1;
}

}  // namespace helmax
