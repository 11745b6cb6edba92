/*
 * Pins the output of Format and FormatFloat: the verbs, quoting, the marks left by a wrong number
 * of arguments, and the text of doubles. Tables of values and expected strings drive the first two
 * tests. The last one switches the process locale to show that the decimal point does not follow
 * it.
 */
#include "base/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "base/error.h"

namespace orvane::base {
namespace {

TEST(Format, Verbs) {
  struct Case {
    std::string got;
    std::string want;
  };
  const Case cases[] = {
      {Format("register class %d: plugin is nil", 3), "register class 3: plugin is nil"},
      {Format("%d %d", int64_t{-42}, uint32_t{4000000000u}), "-42 4000000000"},
      {Format("%s|%s", "text", std::string("owned")), "text|owned"},
      {Format("duplicate class ID for %q", "a\"b\\c\n"), R"(duplicate class ID for "a\"b\\c\n")"},
      {Format("%q", std::string_view("\x01\x7f\xff")), R"("\x01\x7f\xff")"},
      {Format("%q", "Grüße"), "\"Grüße\""},
      {Format("min %v, max %v", 0.0, 1000.0), "min 0, max 1000"},
      {Format("100%% %d", 5), "100% 5"},
      {Format("%d and %d", 1), "1 and %!d(MISSING)"},
      {Format("none", 1), "none%!(EXTRA 1)"},
      {Format("%v", Error(NewError("boom"))), "boom"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, FloatShortestExactForm) {
  struct Case {
    double value;
    const char* want;
  };
  // Small and large values change to an exponent: 0.0001 stays plain and 0.00001 becomes 1e-05,
  // 1000000 stays plain and 1e21 becomes 1e+21. Negative zero keeps its sign.
  const Case cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1, "1"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {1000000, "1000000"},
      {123.456, "123.456"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1e21, "1e+21"},
      {1.5e300, "1.5e+300"},
      {0.6000003465755662, "0.6000003465755662"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(FormatFloat(c.value), c.want);
    EXPECT_EQ(Format("%v", c.value), c.want);
  }
}

TEST(Format, IgnoresTheProcessLocale) {
  // German writes 0.5 with a comma, so output that followed the C locale would read 0,5. A null
  // return means the locale could not be set.
  const char* previous = std::setlocale(LC_ALL, "de_DE.UTF-8");
  if (previous == nullptr) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(Format("%v", 0.5), "0.5");
  // The locale belongs to the whole process, so later tests would inherit the German one without
  // this reset.
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace orvane::base
