/*
 * Checks the conversion between doubles and text that parameters rely on. ParseFloat must consume
 * the whole text and reports failures as ErrInvalidNumber with the text quoted; FormatFixed takes
 * the number of decimals and FormatGeneral the number of significant digits. Results must not
 * depend on the C locale, which is process-wide state, so the fixture switches it before its test
 * and puts it back afterwards.
 */
#include "runtime/param/float_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "runtime/param/builder.h"
#include "runtime/param/errors.h"
#include "special_values.h"

namespace orvane::param {
namespace {

using special::kInf;
using special::kNaN;

TEST(FloatTextTest, ParsesWholeNumbers) {
  struct Case {
    const char* text;
    double value;
  };
  // Hexadecimal forms scale by a power of two: 0x1p-2 is 1 * 2^-2 = 0.25, and 0X1.8P1 is 1.5 * 2 =
  // 3.
  const Case cases[] = {
      {"0", 0},          {"-0.5", -0.5},
      {"+2.25", 2.25},   {".5", 0.5},
      {"5.", 5},         {"1e3", 1000},
      {"1.5E-2", 0.015}, {"0x1p-2", 0.25},
      {"0X1.8P1", 3},    {"0x10", 16},
      {"inf", kInf},     {"-Infinity", -kInf},
      {"INF", kInf},     {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"1e-400", 0},  // too small for a double: rounds to zero, no error
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<double> parsed = ParseFloat(c.text);
    ASSERT_FALSE(parsed.error) << parsed.error.Message();
    EXPECT_EQ(parsed.value, c.value);
  }
  // Checked apart because NaN compares unequal even to itself.
  for (const char* text : {"nan", "NaN", "-nan"}) {
    SCOPED_TRACE(text);
    const Result<double> parsed = ParseFloat(text);
    ASSERT_FALSE(parsed.error) << parsed.error.Message();
    EXPECT_TRUE(std::isnan(parsed.value));
  }
}

TEST(FloatTextTest, RefusesMalformedAndOutOfRangeText) {
  struct Case {
    // A std::string rather than a const char*, so that one case can hold a NUL inside its text.
    // That literal is split because \02 would be read as one octal escape.
    std::string text;
    std::string message;
  };
  // The messages show the tab and the NUL as escapes. Overflow is an error for either sign, unlike
  // the underflow of 1e-400, which parses as zero.
  const Case cases[] = {
      {"", "\"\": invalid number"},
      {" 1", "\" 1\": invalid number"},
      {"1 ", "\"1 \": invalid number"},
      {"\t1", "\"\\t1\": invalid number"},
      {"1,5", "\"1,5\": invalid number"},
      {"abc", "\"abc\": invalid number"},
      {"1e", "\"1e\": invalid number"},
      {"0x", "\"0x\": invalid number"},
      {"--1", "\"--1\": invalid number"},
      {"infin", "\"infin\": invalid number"},
      {std::string("1\0"
                   "2",
                   3),
       "\"1\\x002\": invalid number"},
      {"1e400", "\"1e400\": out of the double range: invalid number"},
      {"-1e400", "\"-1e400\": out of the double range: invalid number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<double> parsed = ParseFloat(c.text);
    EXPECT_EQ(parsed.error.Message(), c.message);
    EXPECT_TRUE(Is(parsed.error, ErrInvalidNumber));
  }
}

TEST(FloatTextTest, FormatsLikePrintf) {
  struct Case {
    std::string got;
    const char* want;
  };
  // The general form uses an exponent when that is below -4 or at least the digit count: 12345 has
  // exponent 4, so it becomes 1.234e+04, while 999.96 rounds to 1000 with exponent 3 and stays
  // plain.
  const Case cases[] = {
      {FormatFixed(0.5, 2), "0.50"},
      {FormatFixed(0.125, 2), "0.12"},  // exact binary value, ties to even like printf
      {FormatFixed(0.375, 2), "0.38"},
      {FormatFixed(2.5, 0), "2"},
      {FormatFixed(-1.005, 2), "-1.00"},  // -1.00499999999999989...
      {FormatFixed(-0.0, 2), "-0.00"},
      {FormatFixed(1e20, 2), "100000000000000000000.00"},
      {FormatGeneral(0.009999999776482582, 4), "0.01"},
      {FormatGeneral(10, 4), "10"},
      {FormatGeneral(3.1622619, 4), "3.162"},
      {FormatGeneral(999.96, 4), "1000"},
      {FormatGeneral(12345, 4), "1.234e+04"},
      {FormatGeneral(0.0001234, 4), "0.0001234"},
      {FormatGeneral(0.00001234, 4), "1.234e-05"},
      {FormatGeneral(1, 4), "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(c.got, c.want);
  }
}

// Hosts may run with a locale whose decimal separator is a comma; the
// parameter texts must not change with it.
class GermanLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string, since a later setlocale call may overwrite the text the pointer refers
    // to.
    saved_ = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
      GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
  }
  // Runs even after a skip in SetUp or a failed ASSERT, so the locale is restored in those cases
  // too.
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST_F(GermanLocaleTest, TextsStayInCNotation) {
  // The locale really is in force: printf would write a comma.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.2f", 0.5);
  ASSERT_STREQ(probe, "0,50");

  const auto param = New(1, "Mix").Build();
  EXPECT_EQ(param->FormatValue(0.5), "0.50");
  const Result<double> parsed = param->ParseValue("0.5");
  ASSERT_FALSE(parsed.error) << parsed.error.Message();
  EXPECT_EQ(parsed.value, 0.5);
  // The comma is refused rather than taken as the end of a 0.
  EXPECT_TRUE(Is(param->ParseValue("0,5").error, ErrInvalidNumber));
  EXPECT_EQ(FormatGeneral(3.1622619, 4), "3.162");
  EXPECT_EQ(FormatFixed(1234.5, 1), "1234.5");
}

}  // namespace
}  // namespace orvane::param
