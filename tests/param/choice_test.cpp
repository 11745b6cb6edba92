/*
 * Checks that a list of options becomes a stepped parameter whose texts are the option names.
 * Choice returns a builder, so later calls such as Default, Range or AddFlags still apply, and
 * mistakes show up in TryBuild. The formatter turns a normalized value into an option name, and
 * the parser turns a name or alias into a normalized value.
 */
#include "runtime/param/choice.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/param/errors.h"

namespace orvane::param {
namespace {

// Three options valued 0 to 2 give two steps, so their normalized positions are 0, 0.5 and 1.
const std::vector<ChoiceOption> kOptions = {
    {0, "A", {}},
    {1, "B", {"bee", "second"}},
    {2, "C", {}},
};

TEST(ChoiceTest, BuildsSteppedListParameter) {
  const Result<std::shared_ptr<Parameter>> built = Choice(4, "Letter", kOptions).TryBuild();
  ASSERT_FALSE(built.error) << built.error.Message();
  const Parameter& param = *built.value;
  EXPECT_EQ(param.Min(), 0);
  EXPECT_EQ(param.Max(), 2);
  EXPECT_EQ(param.StepCount(), 2);
  EXPECT_EQ(param.Flags(), kCanAutomate | kIsList);
  EXPECT_EQ(param.DefaultValue(), 0);
}

TEST(ChoiceTest, ProgramListStyleChoice) {
  const std::vector<ChoiceOption> programs = {
      {0, "Default", {}}, {1, "Very Light", {}}, {2, "Dirty", {}}};
  // Default takes the option's value, 2, not its normalized position, which is 1.
  const Result<std::shared_ptr<Parameter>> built =
      Choice(1, "Program", programs).Default(2).AddFlags(kIsProgramChange).TryBuild();
  ASSERT_FALSE(built.error) << built.error.Message();
  EXPECT_EQ(built.value->Flags(), kCanAutomate | kIsList | kIsProgramChange);
  EXPECT_EQ(built.value->GetPlain(), 2);
  EXPECT_EQ(built.value->FormatValue(built.value->GetNormalized()), "Dirty");
}

TEST(ChoiceTest, Formatter) {
  const auto param = Choice(4, "Letter", kOptions).Build();
  struct Case {
    double normalized;
    const char* text;
  };
  // Formatting picks the nearest step: 0.24 * 2 = 0.48 goes to A, 0.26 * 2 = 0.52 to B, and 0.74 *
  // 2 = 1.48 also to B.
  const Case cases[] = {{0, "A"}, {0.5, "B"}, {1, "C"}, {0.24, "A"}, {0.26, "B"}, {0.74, "B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.normalized);
    EXPECT_EQ(param->FormatValue(c.normalized), c.text);
  }
}

TEST(ChoiceTest, FormatterPrefersValuesThenPositions) {
  // Options valued 1 and 2: plain 1 is "One" by value, although position 1 is "Two".
  const std::vector<ChoiceOption> oneTwo = {{1, "One", {}}, {2, "Two", {}}};
  const auto byValue = Choice(4, "Number", oneTwo).Build();
  // Ranges moved away from the option values show the positional and unknown cases.
  const auto shifted = Choice(4, "Letter", kOptions).Range(3, 5).Build();
  const auto below = Choice(4, "Letter", kOptions).Range(-0.5, 1.5).Build();
  struct Case {
    const char* name;
    // Borrowed from the shared pointers above, which outlive the table.
    const Parameter* param;
    double normalized;
    const char* text;
  };
  const Case cases[] = {
      {"value 1", byValue.get(), 0, "One"},
      {"value 2", byValue.get(), 1, "Two"},
      {"plain 3 beyond the positions", shifted.get(), 0, "Unknown"},
      {"plain -0.5 truncates to position 0", below.get(), 0, "A"},
      {"plain 1.5 truncates to position 1", below.get(), 1, "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.param->FormatValue(c.normalized), c.text);
  }
}

TEST(ChoiceTest, Parser) {
  const auto param = Choice(4, "Letter", kOptions).Build();
  struct Case {
    const char* text;
    double normalized;
  };
  // Names match in any letter case, and aliases also with spaces or tabs around them. The results
  // can be compared exactly, as 0, 0.5 and 1 have exact binary forms.
  const Case cases[] = {
      {"A", 0}, {"b", 0.5}, {"c", 1}, {"BEE", 0.5}, {"  Second\t", 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<double> parsed = param->ParseValue(c.text);
    ASSERT_FALSE(parsed.error) << parsed.error.Message();
    EXPECT_EQ(parsed.value, c.normalized);
  }
}

TEST(ChoiceTest, ParserRefusesUnknownText) {
  const auto param = Choice(4, "Letter", kOptions).Build();
  struct Case {
    const char* text;
    const char* message;
  };
  // The text "1" is refused although B has the value 1: the parser does not take option values.
  const Case cases[] = {
      {"D", "unknown option: D"},
      // Names must match as given; only aliases are matched after trimming.
      {" B", "unknown option:  B"},
      {"1", "unknown option: 1"},
      {"", "unknown option: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<double> parsed = param->ParseValue(c.text);
    EXPECT_EQ(parsed.error.Message(), c.message);
    EXPECT_TRUE(Is(parsed.error, ErrUnknownOption));
  }
}

TEST(ChoiceTest, NoOptions) {
  const Result<std::shared_ptr<Parameter>> built = Choice(4, "Empty", {}).TryBuild();
  EXPECT_EQ(built.error.Message(), "\"Empty\": choice parameter requires at least one option");
  EXPECT_TRUE(Is(built.error, ErrNoOptions));
  ASSERT_NE(built.value, nullptr);
  // With no options the builder's defaults remain: a maximum of 1 and no kIsList. The parameter
  // can still be formatted and gives an empty text.
  EXPECT_EQ(built.value->Flags(), kCanAutomate);
  EXPECT_EQ(built.value->Max(), 1);
  EXPECT_EQ(built.value->FormatValue(0.5), "");
}

TEST(ChoiceTest, OptionValuesMustStepByOne) {
  // Two options make one step, but 0 to 10 is ten wide, so the builder's step check refuses it.
  const std::vector<ChoiceOption> options = {{0, "Off", {}}, {10, "On", {}}};
  const Result<std::shared_ptr<Parameter>> built = Choice(4, "Switch", options).TryBuild();
  EXPECT_EQ(built.error.Message(),
            "\"Switch\": range 0..10 does not span 1 steps: invalid step count");
}

}  // namespace
}  // namespace orvane::param
