/*
 * Checks the text form of each value type, the joined log form and the choice of constructor for
 * string literals.
 */
#include "sdk/core/event_property.h"

#include <gtest/gtest.h>

#include <locale>

namespace Brisk {
namespace {

// The facet below would make a stream print 1234.25 as "1.234,25"; the cases expect "1234.25".
TEST(EventPropertyTest, ValuesReadTheSameInEveryLocale) {
  // A comma-decimal locale must not leak into what leaves the game.
  struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // The new locale owns the facet and deletes it.
  std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  struct Case {
    EventProperty property;
    const char* text;
  };
  const Case cases[] = {
      {{"b", true}, "True"},        {{"b", false}, "False"},     {{"i", -1234567}, "-1234567"},
      {{"f", 1.5f}, "1.5"},         {{"f", 0.1f}, "0.1"},        {{"f", 3.0f}, "3"},
      {{"f", 1234.25f}, "1234.25"}, {{"d", 2.75}, "2.75"},       {{"s", "a,b"}, "a,b"},
      {{"s", std::string("")}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.property.ValueText(), c.text) << c.property.name;
  // EXPECT_EQ does not leave the test on a mismatch, so the old locale is put back even then.
  std::locale::global(previous);
}

TEST(EventPropertyTest, TextFormAndAddToString) {
  EXPECT_EQ(EventProperty("level", 3).ToString(), "[EventProperty] {level,3}");
  EXPECT_EQ(EventProperty::AddToString("x", {}), "x");
  EXPECT_EQ(EventProperty::AddToString("x", {{"a", 1}, {"b", "two"}}),
            "x [EventProperty] {a,1} [EventProperty] {b,two}");
}

// Overload resolution ranks pointer to bool above a conversion to std::string, so the const char*
// constructor is what keeps "abc" text.
TEST(EventPropertyTest, TextLiteralsStayText) {
  // A string literal must not turn into a bool through the pointer conversion.
  EXPECT_TRUE(std::holds_alternative<std::string>(EventProperty("n", "abc").value));
}

}  // namespace
}  // namespace Brisk
