/*
 * Checks the parser that reads a frequency with an optional Hz or kHz unit and returns hertz.
 * Spaces around the text are dropped, the unit is taken off, and the rest must be a number as a
 * whole. When a parameter uses it, the hertz are then normalized against the parameter's range.
 */
#include "runtime/param/frequency_parser.h"

#include <gtest/gtest.h>

#include "runtime/param/builder.h"
#include "runtime/param/errors.h"

namespace orvane::param {
namespace {

TEST(FrequencyParserTest, ReadsHertzAndKilohertz) {
  struct Case {
    const char* text;
    double hertz;
  };
  // The parser itself applies no range, so -3 passes.
  const Case cases[] = {
      {"1.5 kHz", 1500}, {"1.5kHz", 1500}, {"2khz", 2000},          {"440Hz", 440},
      {"440 hz", 440},   {" 20 hz ", 20},  {"\t0.1\n", 0.1},        {"1e3Hz", 1000},
      {"0x10 Hz", 16},   {"-3", -3},       {"\u00A05 Hz\u3000", 5},  // Unicode spaces around the
                                                                     // text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<double> parsed = FrequencyParser(c.text);
    ASSERT_FALSE(parsed.error) << parsed.error.Message();
    EXPECT_EQ(parsed.value, c.hertz);
  }
}

TEST(FrequencyParserTest, RefusesOtherSpellings) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Messages quote what is left after one unit is removed, which shows what matched: "5 KHz" loses
  // Hz and keeps the K, while "5 HZ" loses nothing.
  const Case cases[] = {
      {"abc", "\"abc\": invalid number"},
      {"", "\"\": invalid number"},
      {"Hz", "\"\": invalid number"},
      {"kHz", "\"\": invalid number"},
      {"5 KHz", "\"5 K\": invalid number"},
      {"5 HZ", "\"5 HZ\": invalid number"},
      {"5 kHZ", "\"5 kHZ\": invalid number"},
      {"5 Hz Hz", "\"5 Hz\": invalid number"},
      {"1e400 kHz", "\"1e400\": out of the double range: invalid number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<double> parsed = FrequencyParser(c.text);
    EXPECT_EQ(parsed.error.Message(), c.message);
    EXPECT_TRUE(Is(parsed.error, ErrInvalidNumber));
  }
}

TEST(FrequencyParserTest, AsParameterParser) {
  const auto param = New(0, "Frequency")
                         .Range(0.01f, 1000)
                         .Logarithmic(100000)
                         .Formatter(nullptr, FrequencyParser)
                         .Build();
  struct Case {
    const char* text;
    // The 10 Hz figure agrees with log(1 + 100000 * x) / log(1 + 100000), where x = (10 - 0.01) /
    // (1000 - 0.01), about 0.00999. That is log(1000.01) / log(100001), slightly above 0.6.
    double normalized;
  };
  // 2 kHz lies beyond the range and normalises to its end.
  const Case cases[] = {{"2 kHz", 1}, {"1 kHz", 1}, {"10 Hz", 0.6000003465755662}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<double> parsed = param->ParseValue(c.text);
    ASSERT_FALSE(parsed.error) << parsed.error.Message();
    EXPECT_DOUBLE_EQ(parsed.value, c.normalized);
  }
}

}  // namespace
}  // namespace orvane::param
