#include "UnitLookup.h"

#include <algorithm>
#include <cstddef>

#include "TextFile.h"
#include "TextUtil.h"

namespace helmax {

namespace {

// Lists in messages stop after this many names.
constexpr std::size_t kMostListed = 12;

bool BeginsIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && EqualsIgnoringCase(text.substr(0, start.size()), start);
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  return ToLowerAscii(text).find(ToLowerAscii(part)) != std::string::npos;
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// "a, b or c", the first kMostListed of them.
std::string ListOf(const std::vector<std::string>& names, const char* lastJoin) {
  std::string out;
  const std::size_t shown = std::min(names.size(), kMostListed);
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) out += i + 1 == shown && shown == names.size() ? lastJoin : ", ";
    out += names[i];
  }
  if (shown < names.size()) out += " and " + std::to_string(names.size() - shown) + " more";
  return out;
}

std::string UnitList(const std::vector<TUnitCategory>& categories, const std::vector<TUnitRef>& units,
                     const char* lastJoin = " or ") {
  std::vector<std::string> names;
  for (const TUnitRef& u : units) names.push_back(UnitWithCategory(categories, u));
  return ListOf(names, lastJoin);
}

std::string AmbiguousUnit(const std::vector<TUnitCategory>& categories, std::string_view name,
                          const std::vector<TUnitRef>& units) {
  return "Ambiguous unit " + Quoted(name) + ": " + UnitList(categories, units);
}

std::string UnknownUnit(const std::vector<TUnitCategory>& categories, std::string_view name) {
  std::string out = "No unit is named " + Quoted(name);
  std::vector<TUnitRef> containing;
  if (!name.empty())
    for (std::size_t c = 0; c < categories.size(); ++c)
      for (std::size_t u = 0; u < categories[c].Units.size(); ++u)
        if (ContainsIgnoringCase(categories[c].Units[u].Name, name))
          containing.push_back({static_cast<int>(c), static_cast<int>(u)});
  if (!containing.empty()) out += "; names containing it: " + UnitList(categories, containing, ", ");
  return out;
}

int ExactCount(const std::vector<TUnitCategory>& categories, const std::vector<TUnitRef>& units,
               std::string_view name) {
  return units.size() == 1 && EqualsIgnoringCase(categories[static_cast<std::size_t>(units[0].Category)]
                                                     .Units[static_cast<std::size_t>(units[0].Unit)]
                                                     .Name,
                                                 name)
             ? 1
             : 0;
}

}  // namespace

std::string UnitWithCategory(const std::vector<TUnitCategory>& categories, TUnitRef unit) {
  const TUnitCategory& c = categories.at(static_cast<std::size_t>(unit.Category));
  return c.Units.at(static_cast<std::size_t>(unit.Unit)).Name + " (" + c.Name + ")";
}

std::vector<TUnitRef> UnitsNamed(const std::vector<TUnitCategory>& categories, std::string_view name, int category) {
  const std::string typed = TrimText(name);
  std::vector<TUnitRef> exact, beginning;
  if (typed.empty()) return exact;
  for (std::size_t c = 0; c < categories.size(); ++c) {
    if (category >= 0 && static_cast<std::size_t>(category) != c) continue;
    const std::vector<TUnit>& units = categories[c].Units;
    for (std::size_t u = 0; u < units.size(); ++u) {
      const TUnitRef ref{static_cast<int>(c), static_cast<int>(u)};
      if (EqualsIgnoringCase(units[u].Name, typed)) exact.push_back(ref);
      else if (BeginsIgnoringCase(units[u].Name, typed)) beginning.push_back(ref);
    }
  }
  return exact.empty() ? beginning : exact;
}

TUnitMatch FindUnit(const std::vector<TUnitCategory>& categories, std::string_view name, int preferredCategory) {
  const std::string typed = TrimText(name);
  TUnitMatch out;
  if (preferredCategory >= 0 && static_cast<std::size_t>(preferredCategory) < categories.size()) {
    const std::vector<TUnitRef> here = UnitsNamed(categories, typed, preferredCategory);
    if (here.size() == 1) {
      out.Unit = here[0];
      return out;
    }
    if (here.size() > 1) {
      out.Refusal = AmbiguousUnit(categories, typed, here);
      return out;
    }
  }
  const std::vector<TUnitRef> all = UnitsNamed(categories, typed);
  if (all.size() == 1) out.Unit = all[0];
  else if (all.empty()) out.Refusal = UnknownUnit(categories, typed);
  else out.Refusal = AmbiguousUnit(categories, typed, all);
  return out;
}

TUnitPairMatch FindUnitPair(const std::vector<TUnitCategory>& categories, std::string_view from, std::string_view to) {
  const std::string fromName = TrimText(from), toName = TrimText(to);
  TUnitPairMatch out;
  // Per category, the units each name fits there; the categories where both
  // fit and most of the two are named in full are kept.
  std::vector<TUnitRef> fromFits, toFits;
  int bestExact = -1;
  for (std::size_t c = 0; c < categories.size(); ++c) {
    const std::vector<TUnitRef> f = UnitsNamed(categories, fromName, static_cast<int>(c));
    const std::vector<TUnitRef> t = UnitsNamed(categories, toName, static_cast<int>(c));
    if (f.empty() || t.empty()) continue;
    const int exact = ExactCount(categories, f, fromName) + ExactCount(categories, t, toName);
    if (exact < bestExact) continue;
    if (exact > bestExact) {
      bestExact = exact;
      fromFits.clear();
      toFits.clear();
    }
    fromFits.insert(fromFits.end(), f.begin(), f.end());
    toFits.insert(toFits.end(), t.begin(), t.end());
  }
  if (bestExact < 0) {
    const std::vector<TUnitRef> f = UnitsNamed(categories, fromName), t = UnitsNamed(categories, toName);
    if (f.empty()) out.Refusal = UnknownUnit(categories, fromName);
    else if (t.empty()) out.Refusal = UnknownUnit(categories, toName);
    else
      out.Refusal = "No category holds both " + Quoted(fromName) + " and " + Quoted(toName) + ": " + Quoted(fromName) +
                    " is " + UnitList(categories, f) + "; " + Quoted(toName) + " is " + UnitList(categories, t);
    return out;
  }
  if (fromFits.size() == 1 && toFits.size() == 1) {
    out.From = fromFits[0];
    out.To = toFits[0];
    return out;
  }
  if (fromFits.size() > 1) out.Refusal = AmbiguousUnit(categories, fromName, fromFits);
  if (toFits.size() > 1) out.Refusal += (out.Refusal.empty() ? "" : "\n") + AmbiguousUnit(categories, toName, toFits);
  return out;
}

TCategoryMatch FindCategoryByName(const std::vector<TUnitCategory>& categories, std::string_view name) {
  const std::string typed = TrimText(name);
  TCategoryMatch out;
  if (!typed.empty() && typed.size() <= 9 &&
      std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const long number = std::stol(typed);
    if (number >= 1 && static_cast<std::size_t>(number) <= categories.size())
      out.Category = static_cast<int>(number - 1);
    else
      out.Refusal =
          "No unit category has the number " + typed + " (there are " + std::to_string(categories.size()) + ")";
    return out;
  }
  std::vector<int> exact, beginning;
  if (!typed.empty())
    for (std::size_t c = 0; c < categories.size(); ++c) {
      if (EqualsIgnoringCase(categories[c].Name, typed)) exact.push_back(static_cast<int>(c));
      else if (BeginsIgnoringCase(categories[c].Name, typed)) beginning.push_back(static_cast<int>(c));
    }
  const std::vector<int>& fits = exact.empty() ? beginning : exact;
  if (fits.size() == 1) {
    out.Category = fits[0];
    return out;
  }
  std::vector<std::string> names;
  if (fits.empty()) {
    out.Refusal = "No unit category is named " + Quoted(typed);
    for (const TUnitCategory& c : categories) names.push_back(c.Name);
    if (!names.empty()) out.Refusal += "; the categories: " + ListOf(names, ", ");
  } else {
    for (int c : fits) names.push_back(categories[static_cast<std::size_t>(c)].Name);
    out.Refusal = "Ambiguous unit category " + Quoted(typed) + ": " + ListOf(names, " or ");
  }
  return out;
}

}  // namespace helmax
