/*
 * Checks how a parameter converts between plain and normalised values, how it stores, formats and
 * parses them, and how an attached smoother follows it. Parameters come from the builder, and
 * tables of cases then feed the mappings values inside, at and beyond their ranges, with NaN and
 * the infinities among them. Setting a plain value, parsing and formatting all rest on the same
 * conversion, in one direction or the other. Some tests run their rows against one object that
 * keeps its state, so the order of those rows matters.
 */
#include "runtime/param/parameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "runtime/param/builder.h"
#include "runtime/param/errors.h"
#include "special_values.h"

namespace orvane::param {
namespace {

using special::kInf;
using special::kNaN;

// The ring modulator's "Frequency": 0.01 Hz (in single precision) to 1 kHz,
// each decade about a fifth of the normalised range.
std::shared_ptr<Parameter> frequency() {
  // The default is given as a plain value: 10 becomes about 0.6 once normalised. Widening 0.01f to
  // double gives the 0.009999999776482582 that the tests expect as the lower bound.
  return New(0, "Frequency")
      .ShortName("Freq.")
      .Range(0.01f, 1000)
      .Logarithmic(100000)
      .Default(10)
      .Build();
}

TEST(ParameterTest, FrequencyMappingTable) {
  const auto param = frequency();
  struct Case {
    double plain;
    double normalized;
    double tolerance;
  };
  // The figures fit ln(1 + 100000x) / ln(100001), where x is the plain value's linear place in the
  // range. For 10, x is about 0.00999, so the result is ln(1000.01) / ln(100001), about
  // 0.60000035. The last two rows lie outside the range and clamp to 1 and 0.
  const Case cases[] = {
      {0.009999999776482582, 0, 0},
      {0.1, 0.2000006, 1e-7},
      {1, 0.4000005, 1e-7},
      {10, 0.6000003465755662, 0},
      {100, 0.8000002, 1e-7},
      {1000, 1, 0},
      {2000, 1, 0},
      {0.001, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    // A tolerance of 0 selects a comparison within four units in the last place. The other rows
    // hold rounded literals and need the wider margin.
    if (c.tolerance == 0) {
      EXPECT_DOUBLE_EQ(param->Normalize(c.plain), c.normalized);
    } else {
      EXPECT_NEAR(param->Normalize(c.plain), c.normalized, c.tolerance);
    }
    // Inside the range the two mappings invert each other.
    if (c.plain >= param->Min() && c.plain <= param->Max()) {
      // The margin scales with the plain value, because a fixed one would be loose near 0.01 or
      // tight near 1000. Rows outside the range are skipped, since clamping has already lost their
      // value.
      EXPECT_NEAR(param->Denormalize(param->Normalize(c.plain)), c.plain, c.plain * 1e-12);
    }
  }
  // Halfway along the curve lies near the geometric middle of the range, the square root of 0.01
  // times 1000, where a linear mapping would give about 500.
  EXPECT_NEAR(param->Denormalize(0.5), 3.16226, 1e-5);
  // The ends map exactly, without going through the curve.
  EXPECT_EQ(param->Denormalize(0), 0.009999999776482582);
  EXPECT_EQ(param->Denormalize(1), 1000);
}

TEST(ParameterTest, FrequencyDefaultIsTenHertz) {
  const auto param = frequency();
  EXPECT_DOUBLE_EQ(param->DefaultValue(), 0.6000003465755662);
  EXPECT_EQ(param->GetNormalized(), param->DefaultValue());
  EXPECT_NEAR(param->GetPlain(), 10, 1e-12);
  EXPECT_EQ(param->Name(), "Frequency");
  EXPECT_EQ(param->ShortName(), "Freq.");
  EXPECT_EQ(param->Unit(), "");
  EXPECT_EQ(param->StepCount(), 0);
  EXPECT_EQ(param->Flags(), kCanAutomate);
  EXPECT_EQ(param->UnitID(), 0);
}

// NaN compares false with both bounds, so clamping by comparison alone can let it through. Each
// mapping has to turn it into the lower end in both directions.
TEST(ParameterTest, NaNMapsToMinimumForEveryMapping) {
  struct Case {
    const char* name;
    std::shared_ptr<Parameter> param;
  };
  const Case cases[] = {
      {"linear", New(1, "Linear").Range(-5, 5).Build()},
      {"logarithmic", frequency()},
      {"stepped", New(2, "Stepped").Range(3, 5).Steps(2).Build()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.param->Normalize(kNaN), 0);
    EXPECT_EQ(c.param->Denormalize(kNaN), c.param->Denormalize(0));
    EXPECT_EQ(c.param->Denormalize(0), c.param->Min());
  }
}

TEST(ParameterTest, LinearMapping) {
  const auto param = New(1, "Gain").Range(-10, 30).Build();
  struct Case {
    double plain;
    double normalized;
  };
  // The width is 40, so 10 maps to (10 + 10) / 40 = 0.5. Infinities clamp to the ends here,
  // whereas the setters ignore them. The expected values are exact in binary, which allows an
  // exact comparison.
  const Case cases[] = {{-10, 0}, {10, 0.5}, {30, 1}, {-20, 0}, {40, 1}, {kInf, 1}, {-kInf, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(param->Normalize(c.plain), c.normalized);
  }
  EXPECT_EQ(param->Denormalize(0.25), 0);
  EXPECT_EQ(param->Denormalize(1.5), 30);
  EXPECT_EQ(param->Denormalize(-1), -10);
}

// A range of zero width would make the linear formula divide by zero. The result is 0 for every
// input tried, even those above the range.
TEST(ParameterTest, EmptyRangeNormalizesToZero) {
  const auto param = New(1, "Flat").Range(5, 5).Build();
  for (double plain : {4.0, 5.0, 6.0, kInf}) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(param->Normalize(plain), 0);
  }
}

TEST(ParameterTest, SteppedMappingRoundsHalfAwayFromZero) {
  const auto param = New(1, "Mode").Range(0, 2).Steps(2).Build();
  struct Case {
    double plain;
    double normalized;
  };
  // Normalising does not round to a step.
  const Case normalize[] = {{0, 0}, {1, 0.5}, {1.5, 0.75}, {2, 1}, {3, 1}, {-1, 0}};
  for (const Case& c : normalize) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(param->Normalize(c.plain), c.normalized);
  }
  // The input is now the normalised value. Two steps give the three values 0, 1 and 2: 0.2499 * 2
  // = 0.4998 rounds to 0, and 0.25 * 2 = 0.5 rounds to 1. Rounding half to even would turn 0.5
  // into 0, so that row tells the two rules apart.
  const Case denormalize[] = {{.plain = 0, .normalized = 0},      {.plain = 1, .normalized = 0.25},
                              {.plain = 0, .normalized = 0.2499}, {.plain = 1, .normalized = 0.74},
                              {.plain = 2, .normalized = 0.75},   {.plain = 2, .normalized = 1}};
  for (const Case& c : denormalize) {
    SCOPED_TRACE(c.normalized);
    EXPECT_EQ(param->Denormalize(c.normalized), c.plain);
  }
}

TEST(ParameterTest, SetNormalizedClampsAndIgnoresNonFinite) {
  const auto param = New(1, "Mix").Default(0.3).Build();
  struct Case {
    double set;
    double stored;
  };
  // The rows run in order on one parameter, and a non-finite input leaves the value of the row
  // before. Infinity and NaN therefore still read the 0 stored by -0.2, and minus infinity reads
  // the 0.7 set just before it.
  const Case cases[] = {{0.4, 0.4}, {1.5, 1},   {-0.2, 0},   {kInf, 0},
                        {kNaN, 0},  {0.7, 0.7}, {-kInf, 0.7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    param->SetNormalized(c.set);
    EXPECT_EQ(param->GetNormalized(), c.stored);
  }
}

TEST(ParameterTest, SetPlainNormalizesAndIgnoresNonFinite) {
  const auto param = New(1, "Gain").Range(-10, 30).Build();
  param->SetPlain(20);
  EXPECT_EQ(param->GetNormalized(), 0.75);
  EXPECT_EQ(param->GetPlain(), 20);
  // Minus infinity would normalise to 0, but the setter refuses it before that, so the 20 set
  // earlier stays.
  param->SetPlain(kNaN);
  param->SetPlain(-kInf);
  EXPECT_EQ(param->GetPlain(), 20);
}

TEST(ParameterTest, DefaultFormatting) {
  const auto continuous = New(1, "Gain").Range(-10, 30).Build();
  const auto stepped = New(2, "Mode").Range(0, 4).Steps(4).Build();
  struct Case {
    const Parameter* param;
    double normalized;
    const char* text;
  };
  // Formatting takes a normalised value and prints the plain one. For example, 0.12345 * 40 - 10 =
  // -5.062 prints as -5.06, and 2 clamps to the top of the range. A stepped parameter prints
  // without decimals: 0.3 * 4 = 1.2 rounds to 1.
  const Case cases[] = {
      {continuous.get(), 0.5, "10.00"},
      {continuous.get(), 0.0125, "-9.50"},
      {continuous.get(), 0.12345, "-5.06"},
      {continuous.get(), 2, "30.00"},
      {stepped.get(), 0.5, "2"},
      {stepped.get(), 0.3, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.param->FormatValue(c.normalized), c.text);
  }
}

TEST(ParameterTest, DefaultParsing) {
  const auto param = New(1, "Gain").Range(-10, 30).Build();
  struct Case {
    const char* text;
    double normalized;
  };
  // Text is read as a plain value and returned normalised. The hexadecimal form 0x1.4p3 is 1.25 *
  // 8 = 10, which gives 0.5. 1e3 and -inf parse as numbers and then clamp, and nan follows the NaN
  // rule to 0.
  const Case cases[] = {{"10", 0.5}, {"-10", 0},  {"0x1.4p3", 0.5},
                        {"1e3", 1},  {"-inf", 0}, {"nan", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<double> parsed = param->ParseValue(c.text);
    ASSERT_FALSE(parsed.error) << parsed.error.Message();
    EXPECT_EQ(parsed.value, c.normalized);
  }
}

TEST(ParameterTest, ParseFailureLeavesParameterUnchanged) {
  const auto param = New(1, "Gain").Range(-10, 30).Default(0).Build();
  const double before = param->GetNormalized();
  // The whole text must be a number, so a space at either end is refused. 1e999 is too large for a
  // double and counts as an error, although a written infinity is accepted.
  for (const char* text : {"", " 10", "10 ", "ten", "1e999"}) {
    SCOPED_TRACE(text);
    const Result<double> parsed = param->ParseValue(text);
    EXPECT_TRUE(Is(parsed.error, ErrInvalidNumber)) << parsed.error.Message();
  }
  EXPECT_EQ(param->GetNormalized(), before);
}

// Both callbacks work in plain values: the formatter receives 25 for 0.25, and the 50 returned by
// the parser is normalised to 0.5. The parser fully replaces the default one, so "50" fails here
// instead of being tried as a number.
TEST(ParameterTest, CallbacksReplaceFormattingAndParsing) {
  const auto param =
      New(1, "Gain")
          .Range(0, 100)
          .Formatter([](double plain) { return std::to_string(static_cast<int>(plain)) + " %"; },
                     [](std::string_view text) -> Result<double> {
                       if (text == "half") return {50, Error()};
                       return {0, ErrUnknownOption};
                     })
          .Build();
  EXPECT_EQ(param->FormatValue(0.25), "25 %");
  const Result<double> half = param->ParseValue("half");
  ASSERT_FALSE(half.error);
  EXPECT_EQ(half.value, 0.5);
  EXPECT_EQ(param->ParseValue("50").error, ErrUnknownOption);
}

TEST(ParameterTest, AttachedSmootherFollowsPlainValue) {
  const auto param = New(1, "Gain").Range(0, 100).Build();
  // The smoother starts at 0 with a threshold of 0.5, and the unique_ptr hands it over to the
  // parameter. The raw pointer fetched below is usable only while the parameter lives.
  ASSERT_TRUE(param->AttachSmoother(std::make_unique<Smoother>(0, 0.5)));
  // A smoother stays once attached.
  EXPECT_FALSE(param->AttachSmoother(std::make_unique<Smoother>(0, 0.5)));
  Smoother* smoother = param->AttachedSmoother();
  ASSERT_NE(smoother, nullptr);

  param->SetNormalized(0.004);  // 0.4 from the target: below the threshold
  EXPECT_EQ(smoother->Target(), 0);
  EXPECT_FALSE(smoother->IsSmoothing());

  param->SetNormalized(0.25);
  EXPECT_EQ(smoother->Target(), 25);
  EXPECT_TRUE(smoother->IsSmoothing());

  param->SetNormalized(kNaN);
  EXPECT_EQ(smoother->Target(), 25);
}

TEST(SmootherTest, TargetRule) {
  // The rows share this smoother, so each distance is measured from the target the previous row
  // left. The first three leave 10 in place, 11 is exactly 1 away and is taken, and -3 is then 14
  // away from 11.
  Smoother smoother(10, 1);
  struct Case {
    double target;
    double stored;
    bool smoothing;
  };
  const Case cases[] = {
      {10.5, 10, false},                                     // closer than the threshold
      {kInf, 10, false}, {kNaN, 10, false}, {11, 11, true},  // exactly the threshold away
      {-3, -3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    smoother.SetTarget(c.target);
    EXPECT_EQ(smoother.Target(), c.stored);
    EXPECT_EQ(smoother.IsSmoothing(), c.smoothing);
    // Ends the smoothing so that the next row starts idle. Otherwise the last row would still see
    // the state left by the row before and prove nothing.
    smoother.FinishSmoothing();
  }
}

}  // namespace
}  // namespace orvane::param
