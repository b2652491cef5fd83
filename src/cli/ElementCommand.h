// helmax-eval --element: an element's data as the element window shows it.
#pragma once

#include <string>

#include "PeriodicTable.h"

namespace helmax {

// The element window's content as lines of text: number, symbol, name,
// class, state, group and period (where the element has them), its flags,
// its oxidation states, then one line per property of the table ("Density
// = 7860 kg/cu.m"; "Density =" where the element has no value).
std::string ElementText(const TPeriodicTable& table, const TElement& element);

// Prints the element that `typed` names (an atomic number, a symbol or the
// start of a name, case ignored) with the properties of the .pte file
// pteFile (none: the built-in data). Returns 0 when printed, 1 when no
// element fits or the file's lines were reported, 2 when the file cannot
// be read. Messages go to standard error.
int RunElementCommand(const std::string& typed, const std::string& pteFile);

}  // namespace helmax
