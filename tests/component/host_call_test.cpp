/*
 * Checks what the component reports to a processor that observes host calls. The processor records
 * the name, integer arguments and floating-point value of each report, and the tests compare these
 * with the call just made. One table runs through the operations on a single component, and
 * further tests cover the cases with rules of their own: a getter that reports its result, a null
 * setup, and the order of reports and real work.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "runtime/component/component_impl.h"
#include "test_processors.h"

namespace orvane::component {
namespace {

using testing::ObservingProcessor;

// Integers that a case leaves out are zero, and the whole array is compared, so unused slots of a
// report must be zero as well.
struct Expected {
  std::string method;
  // Being 64 bits wide, these keep the ID 0xFFFFFFFF as 4294967295 instead of -1, while negative
  // arguments such as -3 keep their sign.
  std::array<int64_t, 3> ints{};
  double value = 0;
};

class HostCallTest : public ::testing::Test {
 protected:
  HostCallTest() {
    auto made = std::make_unique<ObservingProcessor>();
    // Taken before the move, since the component owns the processor afterwards. The pointer stays
    // usable as long as the component lives.
    processor = made.get();
    component = newComponent(std::move(made));
  }
  ObservingProcessor* processor;
  std::unique_ptr<componentImpl> component;
};

// The results of the calls are discarded, because a report is due whether or not the operation
// succeeds: unknown indices, values out of range and calls after Terminate are all included. The
// cases share one component, so effects of earlier ones carry over to later ones.
TEST_F(HostCallTest, EveryOperationReportsItsCallFirst) {
  using Call = std::function<void(componentImpl&)>;
  struct Case {
    Call call;
    Expected expected;
  };
  const bus::SpeakerArrangement stereo[] = {bus::kStereo};
  const ProcessSetup setup{
      .ProcessMode = 1, .SymbolicSampleSize = 0, .MaxSamplesPerBlock = 512, .SampleRate = 44100};
  const uint8_t state[] = {1, 2, 3};
  // Booleans travel in different places: activateBus puts its switch in the floating-point value,
  // as 1.0 or 0.0, while setActive and setProcessing use the first integer. Lists and state data
  // are reported by length only, so three state bytes give 3.
  const Case cases[] = {
      {[](auto& c) { (void)c.Initialize(nullptr); }, {"IComponent.initialize"}},
      {[](auto& c) { (void)c.Terminate(); }, {"IComponent.terminate"}},
      {[](auto& c) { c.GetControllerClassID(); }, {"IComponent.getControllerClassId"}},
      {[](auto& c) { (void)c.SetIOMode(-3); }, {"IComponent.setIoMode", {-3}}},
      {[](auto& c) { c.GetBusCount(1, 0); }, {"IComponent.getBusCount", {1, 0}}},
      {[](auto& c) { (void)c.GetBusInfo(0, 1, 4); }, {"IComponent.getBusInfo", {0, 1, 4}}},
      {[](auto& c) { (void)c.ActivateBus(0, 1, 0, true); },
       {"IComponent.activateBus", {0, 1, 0}, 1.0}},
      {[](auto& c) { (void)c.ActivateBus(0, 1, 0, false); },
       {"IComponent.activateBus", {0, 1, 0}, 0.0}},
      {[](auto& c) { (void)c.SetActive(true); }, {"IComponent.setActive", {1}}},
      {[&](auto& c) { (void)c.SetState(state); }, {"IComponent.setState", {3}}},
      {[](auto& c) { (void)c.GetState(); }, {"IComponent.getState"}},
      {[&](auto& c) { (void)c.SetBusArrangements(stereo, {}); },
       {"IAudioProcessor.setBusArrangements", {1, 0}}},
      {[](auto& c) { (void)c.GetBusArrangement(1, -2); },
       {"IAudioProcessor.getBusArrangement", {1, -2}}},
      {[](auto& c) { (void)c.CanProcessSampleSize(1); },
       {"IAudioProcessor.canProcessSampleSize", {1}}},
      {[](auto& c) { c.GetLatencySamples(); }, {"IAudioProcessor.getLatencySamples"}},
      {[&](auto& c) { (void)c.SetupProcessing(&setup); },
       {"IAudioProcessor.setupProcessing", {512, 1, 0}, 44100}},
      {[](auto& c) { (void)c.SetProcessing(false); }, {"IAudioProcessor.setProcessing", {0}}},
      {[](auto& c) { c.GetTailSamples(); }, {"IAudioProcessor.getTailSamples"}},
      {[](auto& c) { c.GetParameterCount(); }, {"IEditController.getParameterCount"}},
      {[](auto& c) { (void)c.GetParameterInfo(-1); }, {"IEditController.getParameterInfo", {-1}}},
      {[](auto& c) { (void)c.GetParamStringByValue(7, 0.25); },
       {"IEditController.getParamStringByValue", {7}, 0.25}},
      {[](auto& c) { (void)c.GetParamValueByString(0, "3"); },
       {"IEditController.getParamValueByString", {0}}},
      {[](auto& c) { c.NormalizedParamToPlain(0, 0.75); },
       {"IEditController.normalizedParamToPlain", {0}, 0.75}},
      {[](auto& c) { c.PlainParamToNormalized(0, 9.5); },
       {"IEditController.plainParamToNormalized", {0}, 9.5}},
      {[](auto& c) { (void)c.SetParamNormalized(0, 2.0); },
       {"IEditController.setParamNormalized", {0}, 2.0}},
      {[](auto& c) { (void)c.SetParamNormalized(0xFFFFFFFF, 0.5); },
       {"IEditController.setParamNormalized", {0xFFFFFFFF}, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.method);
    // Clearing first lets the size check below prove that one operation makes exactly one report.
    processor->calls.clear();
    c.call(*component);
    ASSERT_EQ(processor->calls.size(), 1u);
    const plugin::HostCall& got = processor->calls[0];
    EXPECT_EQ(got.Method, c.expected.method);
    EXPECT_EQ(got.Int, c.expected.ints);
    EXPECT_EQ(got.Float, c.expected.value);
  }
}

// Here the reported value is the result and not an argument, so the parameter has to be read
// before the report is made. An unknown ID reads as 0 and is still reported.
TEST_F(HostCallTest, GetParamNormalizedReportsTheValueItRead) {
  component->Parameters()->Get(0)->SetNormalized(0.125);
  EXPECT_EQ(component->GetParamNormalized(0), 0.125);
  ASSERT_EQ(processor->calls.size(), 1u);
  EXPECT_EQ(processor->calls[0].Method, "IEditController.getParamNormalized");
  EXPECT_EQ(processor->calls[0].Int, (std::array<int64_t, 3>{0, 0, 0}));
  EXPECT_EQ(processor->calls[0].Float, 0.125);

  processor->calls.clear();
  EXPECT_EQ(component->GetParamNormalized(99), 0);
  ASSERT_EQ(processor->calls.size(), 1u);
  EXPECT_EQ(processor->calls[0].Int[0], 99);
  EXPECT_EQ(processor->calls[0].Float, 0);
}

// The report is filled from the setup's fields, so a null setup fails without one.
TEST_F(HostCallTest, AnAbsentSetupReportsNothing) {
  EXPECT_TRUE(component->SetupProcessing(nullptr));
  EXPECT_TRUE(processor->calls.empty());
}

TEST_F(HostCallTest, ReportsPrecedeTheWork) {
  const ProcessSetup setup{.MaxSamplesPerBlock = 64, .SampleRate = 48000};
  ASSERT_FALSE(component->Initialize(nullptr));
  ASSERT_FALSE(component->SetupProcessing(&setup));
  ASSERT_FALSE(component->SetActive(true));
  // The log mixes reports with the processor's own methods, which shows their relative order.
  // Initialize appears twice because SetupProcessing initialises the processor again with the
  // announced numbers.
  EXPECT_EQ(processor->log,
            (std::vector<std::string>{"IComponent.initialize", "Initialize",
                                      "IAudioProcessor.setupProcessing", "Initialize",
                                      "IComponent.setActive", "SetActive"}));
}

}  // namespace
}  // namespace orvane::component
