/*
 * Checks how a chain of settings becomes a parameter and how mistakes in it are reported. A bad
 * step count, curve factor or default is refused when it is set and its error kept; the name, the
 * range and how settings fit together are judged at build time. TryBuild returns the parameter
 * together with the joined errors, while Build returns the parameter alone, so a caller who needs
 * to know about mistakes must use TryBuild.
 */
#include "runtime/param/builder.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "runtime/param/errors.h"
#include "special_values.h"

namespace orvane::param {
namespace {

using special::kInf;
using special::kNaN;

TEST(BuilderTest, NewSetsDefaults) {
  const Result<std::shared_ptr<Parameter>> built = New(7, "Mix").TryBuild();
  ASSERT_FALSE(built.error) << built.error.Message();
  const Parameter& param = *built.value;
  EXPECT_EQ(param.ID(), 7u);
  EXPECT_EQ(param.Name(), "Mix");
  EXPECT_EQ(param.ShortName(), "Mix");
  EXPECT_EQ(param.Min(), 0);
  EXPECT_EQ(param.Max(), 1);
  EXPECT_EQ(param.DefaultValue(), 0);
  EXPECT_EQ(param.StepCount(), 0);
  EXPECT_EQ(param.Flags(), kCanAutomate);
  EXPECT_EQ(param.LogarithmicFactor(), 0);
}

TEST(BuilderTest, DefaultIsPlainAndBecomesCurrentValue) {
  // The plain default is normalized against the range: (20 + 10) / (30 + 10) = 0.75. AddFlags adds
  // to kCanAutomate instead of replacing it.
  const auto param = New(1, "Gain").Range(-10, 30).Default(20).AddFlags(kIsList).Build();
  EXPECT_EQ(param->DefaultValue(), 0.75);
  EXPECT_EQ(param->GetNormalized(), 0.75);
  EXPECT_EQ(param->Flags(), kCanAutomate | kIsList);
}

TEST(BuilderTest, EachBuildMakesAnIndependentParameter) {
  const Builder builder = New(1, "Mix").Default(0.5);
  const auto first = builder.Build();
  const auto second = builder.Build();
  // If both builds shared one parameter, this change would show through second.
  first->SetNormalized(1);
  EXPECT_EQ(second->GetNormalized(), 0.5);
}

TEST(BuilderTest, ConfigurationErrors) {
  struct Case {
    const char* name;
    Builder builder;
    // A reference, so that Is gets the sentinel itself and not a copy.
    const Sentinel& cause;
    std::string message;
  };
  // NaN fails every ordered comparison, so a NaN bound cannot count as max greater than min. The
  // step count must equal the width of the range: 0..2.5 is 2.5 wide, not 2. In the last case both
  // bounds are finite, but 1e308 + 1e308 overflows to infinity.
  const Case cases[] = {
      {"missing name", New(1, ""), ErrMissingName, "parameter name must not be empty"},
      {"empty range", New(1, "Gain").Range(5, 5), ErrInvalidRange,
       "\"Gain\": min 5, max 5: parameter max must be greater than min"},
      {"reversed range", New(1, "Gain").Range(1, -0.5), ErrInvalidRange,
       "\"Gain\": min 1, max -0.5: parameter max must be greater than min"},
      {"NaN bound", New(1, "Gain").Range(kNaN, 1), ErrInvalidRange,
       "\"Gain\": min NaN, max 1: parameter max must be greater than min"},
      {"negative steps", New(1, "Mode").Steps(-1), ErrInvalidStepCount,
       "step count -1: invalid step count"},
      {"steps not spanning the range", New(1, "Mode").Range(0, 2.5).Steps(2), ErrInvalidStepCount,
       "\"Mode\": range 0..2.5 does not span 2 steps: invalid step count"},
      {"zero curve factor", New(1, "Freq").Logarithmic(0), ErrInvalidCurveFactor,
       "factor 0: invalid logarithmic curve factor"},
      {"negative curve factor", New(1, "Freq").Logarithmic(-2), ErrInvalidCurveFactor,
       "factor -2: invalid logarithmic curve factor"},
      {"infinite curve factor", New(1, "Freq").Logarithmic(kInf), ErrInvalidCurveFactor,
       "factor +Inf: invalid logarithmic curve factor"},
      {"NaN default", New(1, "Gain").Default(kNaN), ErrInvalidNumber,
       "default value NaN: invalid number"},
      {"infinite default", New(1, "Gain").Default(-kInf), ErrInvalidNumber,
       "default value -Inf: invalid number"},
      {"stepped curve", New(1, "Mode").Range(0, 2).Steps(2).Logarithmic(10), ErrInvalidStepCount,
       "\"Mode\": logarithmic normalization requires a continuous parameter: invalid step count"},
      {"infinite span with curve", New(1, "Freq").Range(-1e308, 1e308).Logarithmic(10),
       ErrInvalidRange,
       "\"Freq\": logarithmic normalization requires a finite range span: parameter max must be "
       "greater than min"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::shared_ptr<Parameter>> built = c.builder.TryBuild();
    // The parameter is made even when its configuration is refused.
    ASSERT_NE(built.value, nullptr);
    EXPECT_EQ(built.error.Message(), c.message);
    // Is must still find the cause underneath the detail added to the message.
    EXPECT_TRUE(Is(built.error, c.cause));
  }
}

TEST(BuilderTest, RefusedSettingsChangeNothing) {
  // A refused call leaves the earlier setting in force: the curve stays off, and Default(kInf)
  // does not disturb the 5 set before it.
  const auto param = New(1, "Gain").Range(0, 10).Default(5).Logarithmic(kNaN).Default(kInf).Build();
  EXPECT_EQ(param->LogarithmicFactor(), 0);
  EXPECT_EQ(param->GetPlain(), 5);
}

TEST(BuilderTest, ErrorsAreJoinedInOrder) {
  // Range(5, 5) is called before Steps and Logarithmic but reported after them, since the range is
  // checked at build time. Steps(-3) was refused, so no mismatch of range and steps is reported.
  const Result<std::shared_ptr<Parameter>> built =
      New(1, "").Range(5, 5).Steps(-3).Logarithmic(0).TryBuild();
  // Operation errors come first, in call order, then the validation errors.
  EXPECT_EQ(built.error.Message(),
            "step count -3: invalid step count\n"
            "factor 0: invalid logarithmic curve factor\n"
            "parameter name must not be empty\n"
            "\"\": min 5, max 5: parameter max must be greater than min");
  // Joining must not hide any part: Is finds each of the four causes in the one error.
  for (const Error& cause : {Error(ErrInvalidStepCount), Error(ErrInvalidCurveFactor),
                             Error(ErrMissingName), Error(ErrInvalidRange)}) {
    EXPECT_TRUE(Is(built.error, cause)) << cause.Message();
  }
}

TEST(BuilderTest, EmptyNameAndEmptyRangeGiveTwoErrors) {
  const Result<std::shared_ptr<Parameter>> built = New(1, "").Range(5, 5).TryBuild();
  EXPECT_EQ(built.error.Message(),
            "parameter name must not be empty\n"
            "\"\": min 5, max 5: parameter max must be greater than min");
}

TEST(BuilderTest, BuildDropsTheErrors) {
  // Build gives no sign of the missing name; the result is a parameter with an empty one.
  const auto param = New(1, "").Build();
  ASSERT_NE(param, nullptr);
  EXPECT_EQ(param->Name(), "");
}

}  // namespace
}  // namespace orvane::param
