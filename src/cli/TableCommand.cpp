#include "TableCommand.h"

#include <iostream>

#include "FixedTexts.h"
#include "StandardErrorMessages.h"
#include "TableComputation.h"
#include "TableFiles.h"

namespace helmax {
namespace {

// The comma text with LF line ends, as a text stream ends its lines.
std::string WithLineFeeds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

}  // namespace

int RunTableCommand(TCalculatorForTools& calc, const std::optional<std::string>& workbook) {
  TStandardErrorMessages ui;
  TFunctionTable table;
  const TTableOutcome outcome = ComputeFunctionTable(calc, ui, TableRangeOf(calc), false, table);
  // Ctrl+C or --max-seconds: said once, and the table is not printed.
  auto stopped = [] {
    std::cerr << texts::kCalculationStopped << '\n';
    return 1;
  };
  if (outcome == TTableOutcome::Stopped) return stopped();
  if (outcome != TTableOutcome::Done) return 1;
  const TStopQuery stop = [&calc] { return calc.StopRequested(); };
  if (workbook) {
    std::string error;
    const TWriteOutcome written = WriteTableWorkbook(table, *workbook, error, stop);
    if (written == TWriteOutcome::Failed) std::cerr << "helmax-eval: " << error << '\n';
    if (written == TWriteOutcome::Stopped) return stopped();
    return written == TWriteOutcome::Written ? 0 : 1;
  }
  const std::string text = TableCommaText(table, stop);
  if (text.empty()) return stopped();
  std::cout << WithLineFeeds(text);
  std::cout.flush();
  return 0;
}

}  // namespace helmax
