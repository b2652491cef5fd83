// Units and categories of the conversion table found by the names a user
// types: letter case does not count (ASCII letters, as the table sorts),
// the start of a name is enough when it fits one unit only, and a name
// typed in full wins over the longer names it begins ("m" is the unit m,
// not meters or miles).
//
// A pair of names (convert FROM to TO) is looked up together, since the
// two units must share a category: the categories where both names fit
// decide. Among those, a category where more of the two are typed in full
// wins ("min" "deg" finds minutes and degrees in Angles even when Time has
// a unit min). The pair is refused when no category holds both, and as
// ambiguous only when more than one unit still fits a name after that.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ConversionTable.h"

namespace helmax {

// A unit of the table: its category and its place there (both from 0, as
// the table's lists hold them; Conv's numbers are one more).
struct TUnitRef {
  int Category = -1, Unit = -1;
  bool operator==(const TUnitRef&) const = default;
};

// "Kelvin (Temperature)": a unit with its category, as lists show them.
std::string UnitWithCategory(const std::vector<TUnitCategory>& categories, TUnitRef unit);

// The units name fits, in table order: those named so (letter case
// ignored) when there are any, otherwise those whose names begin so. With
// category >= 0 only that category's units are looked at.
std::vector<TUnitRef> UnitsNamed(const std::vector<TUnitCategory>& categories, std::string_view name,
                                 int category = -1);

// One unit found, or why none is (Refusal, a sentence that lists the
// candidates).
struct TUnitMatch {
  TUnitRef Unit;
  std::string Refusal;
  bool Found() const { return Refusal.empty(); }
};
struct TUnitPairMatch {
  TUnitRef From, To;  // in one category
  std::string Refusal;
  bool Found() const { return Refusal.empty(); }
};
struct TCategoryMatch {
  int Category = -1;
  std::string Refusal;
  bool Found() const { return Refusal.empty(); }
};

// The unit a name stands for. A name that fits exactly one unit of
// preferredCategory (the category chosen already) stays there; otherwise
// it must fit one unit of the whole table.
TUnitMatch FindUnit(const std::vector<TUnitCategory>& categories, std::string_view name, int preferredCategory = -1);

// The units FROM and TO stand for, in the category they share.
TUnitPairMatch FindUnitPair(const std::vector<TUnitCategory>& categories, std::string_view from, std::string_view to);

// A category by its name (the same rules) or by its number (from 1, as
// Conv takes it).
TCategoryMatch FindCategoryByName(const std::vector<TUnitCategory>& categories, std::string_view name);

}  // namespace helmax
