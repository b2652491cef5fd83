// Units and categories found by typed names: exact names, unique starts,
// letter case, unknown and ambiguous names, pairs across categories.
#include <gtest/gtest.h>

#include "ConversionTable.h"
#include "UnitLookup.h"

namespace helmax {
namespace {

// Angles, Length, Temperature, Time (sorted so); "minutes" and "seconds" in
// Angles, "min" and "seconds" in Time, "m" beside "miles" and
// "millimeters".
const char* const kTable =
    "[Time]\r\n1=h : min : x*60 : x/60\r\n2=min : seconds : x*60 : x/60\r\n\r\n"
    "[Angles]\r\n1=degrees : minutes : x*60 : x/60\r\n2=minutes : seconds : x*60 : x/60\r\n\r\n"
    "[Length]\r\n1=m : miles : x/1609.344 : x*1609.344\r\n2=m : millimeters : x*1000 : x/1000\r\n"
    "3=m : inches : x/0.0254 : x*0.0254\r\n\r\n"
    "[Temperature]\r\n1=Celcius : Fahrenheit : 1.8*x+32 : (x-32)*5/9\r\n2=Celcius : Kelvin : x+273.15 : x-273.15\r\n";

std::vector<TUnitCategory> Table(std::string_view text = kTable) {
  std::vector<TUnitCategory> categories;
  std::string error;
  EXPECT_TRUE(ParseConversionText(text, categories, error)) << error;
  return categories;
}

std::string Found(const std::vector<TUnitCategory>& t, TUnitRef u) { return UnitWithCategory(t, u); }

TEST(UnitLookup, PairsOfNames) {
  const std::vector<TUnitCategory> t = Table();
  struct TCase {
    const char *From, *To, *Expected;  // "from -> to", or the refusal
  };
  const TCase cases[] = {
      {"fahr", "kelvin", "Fahrenheit (Temperature) -> Kelvin (Temperature)"},
      {" FAHRENHEIT ", "celcius", "Fahrenheit (Temperature) -> Celcius (Temperature)"},
      {"m", "mile", "m (Length) -> miles (Length)"},           // m itself, not miles or millimeters
      {"min", "deg", "minutes (Angles) -> degrees (Angles)"},  // only Angles has both
      {"min", "seconds", "min (Time) -> seconds (Time)"},      // both named in full in Time
      {"sec", "h", "seconds (Time) -> h (Time)"},
      {"s", "deg", "seconds (Angles) -> degrees (Angles)"},
      {"m", "mi", "Ambiguous unit \"mi\": miles (Length) or millimeters (Length)"},
      {"sec", "sec",
       "Ambiguous unit \"sec\": seconds (Angles) or seconds (Time)\n"
       "Ambiguous unit \"sec\": seconds (Angles) or seconds (Time)"},
      {"parsec", "m", "No unit is named \"parsec\""},
      {"m", "ches", "No unit is named \"ches\"; names containing it: inches (Length)"},
      {"", "m", "No unit is named \"\""},
      {"fahr", "m",
       "No category holds both \"fahr\" and \"m\": \"fahr\" is Fahrenheit (Temperature); \"m\" is m (Length)"},
      {"kel", "mi",
       "No category holds both \"kel\" and \"mi\": \"kel\" is Kelvin (Temperature); \"mi\" is minutes (Angles), "
       "miles (Length), millimeters (Length) or min (Time)"},
  };
  for (const TCase& c : cases) {
    const TUnitPairMatch m = FindUnitPair(t, c.From, c.To);
    const std::string got = m.Found() ? Found(t, m.From) + " -> " + Found(t, m.To) : m.Refusal;
    EXPECT_EQ(got, c.Expected) << c.From << " " << c.To;
    if (m.Found()) { EXPECT_EQ(m.From.Category, m.To.Category); }
  }
}

TEST(UnitLookup, OneNameStaysInTheCategoryChosen) {
  const std::vector<TUnitCategory> t = Table();
  const int angles = 0, length = 1, time = 3;
  struct TCase {
    const char* Name;
    int Preferred;
    const char* Expected;
  };
  const TCase cases[] = {
      {"min", angles, "minutes (Angles)"},
      {"min", -1, "min (Time)"},      // named in full there
      {"min", length, "min (Time)"},  // not in Length: wherever it is
      {"Seconds", time, "seconds (Time)"},
      {"seconds", -1, "Ambiguous unit \"seconds\": seconds (Angles) or seconds (Time)"},
      {"mi", length, "Ambiguous unit \"mi\": miles (Length) or millimeters (Length)"},
      {"xyz", angles, "No unit is named \"xyz\""},
  };
  for (const TCase& c : cases) {
    const TUnitMatch m = FindUnit(t, c.Name, c.Preferred);
    EXPECT_EQ(m.Found() ? Found(t, m.Unit) : m.Refusal, c.Expected) << c.Name << " " << c.Preferred;
  }
}

TEST(UnitLookup, CategoriesByNameOrNumber) {
  const std::vector<TUnitCategory> t = Table();
  const std::pair<const char*, const char*> cases[] = {
      {"temp", "Temperature"},
      {"TIME", "Time"},
      {"3", "Temperature"},
      {"t", "Ambiguous unit category \"t\": Temperature or Time"},
      {"0", "No unit category has the number 0 (there are 4)"},
      {"5", "No unit category has the number 5 (there are 4)"},
      {"volume", "No unit category is named \"volume\"; the categories: Angles, Length, Temperature, Time"},
  };
  for (const auto& [name, expected] : cases) {
    const TCategoryMatch m = FindCategoryByName(t, name);
    EXPECT_EQ(m.Found() ? t[static_cast<std::size_t>(m.Category)].Name : m.Refusal, expected) << name;
  }
}

// A long list of candidates names the first twelve and counts the rest.
TEST(UnitLookup, LongListsAreCut) {
  std::string text = "[Many]\r\n";
  for (int k = 1; k <= 14; ++k)
    text += std::to_string(k) + "=a" + std::to_string(k + 10) + " : b" + std::to_string(k) + " : x*2 : x/2\r\n";
  const TUnitPairMatch m = FindUnitPair(Table(text), "a", "b1");
  EXPECT_EQ(m.Refusal,
            "Ambiguous unit \"a\": a11 (Many), a12 (Many), a13 (Many), a14 (Many), a15 (Many), a16 (Many), a17 (Many), "
            "a18 (Many), a19 (Many), a20 (Many), a21 (Many), a22 (Many) and 2 more");
}

// The built-in table: the numbers Conv takes for 212 Fahrenheit to Kelvin.
TEST(UnitLookup, BuiltInTableGivesConvNumbers) {
  const std::vector<TUnitCategory> t = Table(DefaultConversionText());
  const TUnitPairMatch m = FindUnitPair(t, "fahr", "kelvin");
  ASSERT_TRUE(m.Found()) << m.Refusal;
  EXPECT_EQ(m.From, (TUnitRef{8, 1}));  // Conv(9, 2, 3, ...)
  EXPECT_EQ(m.To, (TUnitRef{8, 2}));
}

}  // namespace
}  // namespace helmax
