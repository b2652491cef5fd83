// helmax-eval --table: the function table of the definitions, as the table
// window computes it, printed as the comma text of File > Save As or written
// as the window's workbook.
#pragma once

#include <optional>
#include <string>

#include "CalculatorForTools.h"

namespace helmax {

// Computes the table over the calculator's from, to and step. Without a
// workbook it prints the comma text on standard output, one line per row
// (header first, LF line ends); with one it writes the workbook (.xlsx,
// with its chart sheet) there atomically and prints nothing. Messages go
// to standard error. Returns 0 when the table was printed or written, 1
// when a message refused it or the workbook could not be written.
int RunTableCommand(TCalculatorForTools& calc, const std::optional<std::string>& workbook);

}  // namespace helmax
