/*
 * Checks the parameter calls of a component, from description and text conversion to storing
 * values and reporting them to the processor. The fixture hands a listening fake processor to a
 * new component and keeps a plain pointer to it, so a test can call the component and then look at
 * the changes the fake recorded. The last test builds its own component around a processor without
 * a registry and expects errors or neutral results from the same calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "runtime/component/component_impl.h"
#include "runtime/component/errors.h"
#include "runtime/param/errors.h"
#include "test_processors.h"

namespace orvane::component {
namespace {

using testing::ControllerListeningFake;
using testing::FakeProcessor;

constexpr uint32_t kGain = 0;  // 0 to 10, default 5
constexpr uint32_t kMode = 7;  // 0 to 3 in 3 steps
constexpr uint32_t kUnknown = 42;

class ParameterTest : public ::testing::Test {
 protected:
  ParameterTest() {
    auto made = std::make_unique<ControllerListeningFake>();
    // The address has to be taken before the move, which leaves made null.
    processor = made.get();
    component = newComponent(std::move(made));
  }
  // Borrowed: the component owns the fake, so this pointer is good only while component lives.
  ControllerListeningFake* processor;
  std::unique_ptr<componentImpl> component;
};

TEST_F(ParameterTest, DescribesParametersInRegistrationOrder) {
  EXPECT_EQ(component->GetParameterCount(), 2);
  auto [info, err] = component->GetParameterInfo(0);
  ASSERT_FALSE(err) << err.Message();
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->ID, kGain);
  EXPECT_EQ(info->Title, "Gain");
  EXPECT_EQ(info->ShortTitle, "G");
  EXPECT_EQ(info->Units, "");
  EXPECT_EQ(info->StepCount, 0);
  // Normalised, so the plain default of 5 on the range 0 to 10 reads as 0.5.
  EXPECT_EQ(info->DefaultValue, 0.5);
  EXPECT_EQ(info->UnitID, 0);
  EXPECT_EQ(info->Flags, static_cast<int32_t>(param::kCanAutomate));

  auto [mode, modeErr] = component->GetParameterInfo(1);
  ASSERT_TRUE(mode.has_value());
  EXPECT_EQ(mode->ID, kMode);
  EXPECT_EQ(mode->StepCount, 3);
}

TEST_F(ParameterTest, UnknownIndicesAndIDsAreInvalidArguments) {
  // With two parameters the valid indices are 0 and 1, so these are the nearest misses on either
  // side.
  for (int32_t index : {-1, 2}) {
    SCOPED_TRACE(index);
    auto [info, err] = component->GetParameterInfo(index);
    EXPECT_FALSE(info.has_value());
    EXPECT_EQ(err, Error(ErrInvalidArgument));
  }
  EXPECT_EQ(component->GetParamStringByValue(kUnknown, 0.5).error, Error(ErrInvalidArgument));
  EXPECT_EQ(component->GetParamValueByString(kUnknown, "1").error, Error(ErrInvalidArgument));
  EXPECT_EQ(component->SetParamNormalized(kUnknown, 0.5), Error(ErrInvalidArgument));
  // This call returns a bare number and has no way to report an error, so an unknown ID reads as
  // 0.
  EXPECT_EQ(component->GetParamNormalized(kUnknown), 0);
  EXPECT_TRUE(processor->changes.empty());
}

TEST_F(ParameterTest, ConvertsBetweenTextAndValues) {
  auto [text, err] = component->GetParamStringByValue(kGain, 0.25);
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(text, "2.50");

  auto [value, parseErr] = component->GetParamValueByString(kGain, "7.5");
  ASSERT_FALSE(parseErr) << parseErr.Message();
  EXPECT_DOUBLE_EQ(value, 0.75);
  EXPECT_TRUE(Is(component->GetParamValueByString(kGain, "loud").error, ErrInvalidNumber));
  EXPECT_EQ(component->GetParamNormalized(kGain), 0.5) << "parsing changes nothing";
}

TEST_F(ParameterTest, ConvertsBetweenPlainAndNormalisedValues) {
  EXPECT_DOUBLE_EQ(component->NormalizedParamToPlain(kGain, 0.3), 3);
  EXPECT_DOUBLE_EQ(component->PlainParamToNormalized(kGain, 3), 0.3);
  // An unknown ID hands the number back unchanged, even 7, which lies outside the normalised
  // range.
  EXPECT_EQ(component->NormalizedParamToPlain(kUnknown, 0.3), 0.3);
  EXPECT_EQ(component->PlainParamToNormalized(kUnknown, 7), 7);
}

TEST_F(ParameterTest, SetParamNormalizedClampsAndIgnoresNonFiniteValues) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    double stored;  // NaN: unchanged
    bool reported;  // to the ControllerParameterProcessor
  };
  const Case cases[] = {
      {0.25, 0.25, true}, {2.0, 1.0, true},   {-0.5, 0.0, true},
      {NAN, NAN, false},  {kInf, NAN, false}, {-kInf, NAN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Each case starts from 0.5, a value none of the reported cases stores, so "unchanged" can't
    // be mistaken for "stored". Clearing the list afterwards leaves room for nothing but the call
    // under test.
    component->Parameters()->Get(kGain)->SetNormalized(0.5);
    processor->changes.clear();
    // Ignored values count as success too: NaN and the infinities return no error.
    EXPECT_FALSE(component->SetParamNormalized(kGain, c.value));
    const double expected = std::isnan(c.stored) ? 0.5 : c.stored;
    EXPECT_EQ(component->GetParamNormalized(kGain), expected);
    if (c.reported) {
      // The processor is told the clamped value, so a request for 2.0 is recorded as 1.0.
      EXPECT_EQ(processor->changes,
                (std::vector<ControllerListeningFake::Change>{{kGain, c.stored}}));
    } else {
      EXPECT_TRUE(processor->changes.empty());
    }
  }
}

TEST(ParameterlessComponentTest, AProcessorWithoutRegistryHasNoParameters) {
  auto component = newComponent(std::make_unique<FakeProcessor>(testing::stereoBuses(), nullptr));
  EXPECT_EQ(component->GetParameterCount(), 0);
  EXPECT_EQ(component->GetParameterInfo(0).error, Error(ErrInvalidArgument));
  EXPECT_EQ(component->SetParamNormalized(0, 0.5), Error(ErrInvalidArgument));
  EXPECT_EQ(component->GetParamNormalized(0), 0);
  EXPECT_EQ(component->NormalizedParamToPlain(0, 0.3), 0.3);
  ProcessSetup setup{.MaxSamplesPerBlock = 64, .SampleRate = 48000};
  // Setup has to succeed even though there is no registry to work with.
  EXPECT_FALSE(component->SetupProcessing(&setup));
}

}  // namespace
}  // namespace orvane::component
