/*
 * Checks the defaults and the hook order of the base class that processors derive from. A small
 * derived processor installs the chosen hooks and logs their calls as strings, so a test can
 * compare both what ran and in which order. Initialising stores the sample rate and then runs its
 * hook, while deactivating runs the reset hook before the activation hook. Hook errors come back
 * to the caller without undoing what was done before. Other tests cover the bus configuration, the
 * parameter registry and the absence of optional interfaces.
 */
#include "runtime/plugin/base_processor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/bus/builder.h"
#include "runtime/param/builder.h"
#include "runtime/param/registry.h"
#include "runtime/plugin/capabilities.h"

namespace orvane::plugin {
namespace {

// The case tables hold pointers to this sentinel, so it has to have static storage rather than
// live inside a test.
inline constexpr Sentinel errHook{"hook failed"};

// Which hooks a test processor installs, and what the error-returning ones answer.
struct Hooks {
  bool initialize = false;
  bool setActive = false;
  bool reset = false;
  const Sentinel* result = nullptr;  // null: success
};

// The smallest concrete processor: the base plus a ProcessAudio that does nothing. It records
// the hooks' calls, in order, when asked to install them.
class TestProcessor : public BaseProcessor {
 public:
  // The hooks are assigned in the body, after the base and the call log have been constructed.
  // They capture the object's address, so they log to this very object and are valid only as long
  // as it exists.
  explicit TestProcessor(std::shared_ptr<bus::Configuration> buses = nullptr, Hooks hooks = {})
      : BaseProcessor(std::move(buses)) {
    if (hooks.initialize) {
      // The result pointer is copied into the lambda because the hooks argument is gone once the
      // constructor returns. The hook runs later, when Initialize is called.
      onInitialize = [this, result = hooks.result](double rate, int32_t block) {
        // The cast drops the decimals that to_string would add for a double, so 96000.0 is logged
        // as "initialize 96000 512".
        calls.push_back("initialize " + std::to_string(static_cast<int>(rate)) + " " +
                        std::to_string(block));
        return result != nullptr ? Error(*result) : Error();
      };
    }
    if (hooks.setActive) {
      // Logs the requested state, so a hook called with the wrong flag shows up as a different
      // string.
      onSetActive = [this, result = hooks.result](bool active) {
        calls.push_back(active ? "setActive true" : "setActive false");
        return result != nullptr ? Error(*result) : Error();
      };
    }
    if (hooks.reset) {
      // Resetting has no way to report failure, so this hook ignores the configured result.
      onReset = [this] { calls.push_back("reset"); };
    }
  }

  void ProcessAudio(process::Context&) override {}

  std::vector<std::string> calls;
};

TEST(BaseProcessorTest, WithoutBusesItUsesTheStereoTemplate) {
  TestProcessor processor;
  std::shared_ptr<bus::Configuration> buses = processor.GetBuses();
  ASSERT_NE(buses, nullptr);
  EXPECT_TRUE(buses->Validate().ok());
  struct Want {
    bus::Direction direction;
    const char* name;
  };
  const Want wants[] = {{bus::kInput, "Stereo In"}, {bus::kOutput, "Stereo Out"}};
  for (const Want& want : wants) {
    SCOPED_TRACE(want.name);
    // This must be an assertion that stops the test, because the code below reads bus 0 and
    // dereferences the result.
    ASSERT_EQ(buses->GetBusCount(bus::kAudio, want.direction), 1);
    std::optional<bus::Info> info = buses->GetBusInfo(bus::kAudio, want.direction, 0);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->Name, want.name);
    EXPECT_EQ(info->ChannelCount, 2);
    EXPECT_EQ(info->BusType, bus::kMain);
    EXPECT_TRUE(info->LiveActive());
  }
  EXPECT_EQ(buses->GetBusCount(bus::kEvent, bus::kOutput), 0);
}

TEST(BaseProcessorTest, KeepsTheSameRegistryAndConfiguration) {
  auto given = std::make_shared<bus::Configuration>(
      bus::NewBuilder().WithAudioInput("In", 1).WithAudioOutput("Out", 1).MustBuild());
  TestProcessor processor(given);
  // Compares pointers, not contents: the configuration passed in is used itself, so a copy with
  // equal buses would fail.
  EXPECT_EQ(processor.GetBuses(), given);
  EXPECT_EQ(processor.GetBuses(), processor.GetBuses());

  std::shared_ptr<param::Registry> registry = processor.GetParameters();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry->Count(), 0);
  // Adds through a handle fetched earlier. The count read through a newly fetched handle then
  // shows that both refer to one registry.
  ASSERT_TRUE(registry->Add(param::New(0, "Gain").Build()).ok());
  EXPECT_EQ(processor.GetParameters(), registry);
  EXPECT_EQ(processor.GetParameters()->Count(), 1);

  // Each processor has its own registry and, without given buses, its own configuration.
  TestProcessor a, b;
  EXPECT_NE(a.GetParameters(), b.GetParameters());
  EXPECT_NE(a.GetBuses(), b.GetBuses());
}

TEST(BaseProcessorTest, NoLatencyNoTail) {
  // No Initialize call comes first, so both values must be available on a freshly constructed
  // processor.
  TestProcessor processor;
  EXPECT_EQ(processor.GetLatencySamples(), 0);
  EXPECT_EQ(processor.GetTailSamples(), 0);
}

TEST(BaseProcessorTest, Initialize) {
  struct Case {
    std::string name;
    Hooks hooks;
    std::vector<std::string> wantCalls;
    const Sentinel* wantError;  // null: success
  };
  const Case cases[] = {
      {"without a hook", {}, {}, nullptr},
      {"hook succeeds", {.initialize = true}, {"initialize 96000 512"}, nullptr},
      {"hook fails", {.initialize = true, .result = &errHook}, {"initialize 96000 512"}, &errHook},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a new processor, so the rate starts at 0 and the log is empty.
    TestProcessor processor(nullptr, c.hooks);
    EXPECT_EQ(processor.SampleRate(), 0);
    Error err = processor.Initialize(96000, 512);
    if (c.wantError != nullptr) {
      // Compares with the sentinel itself, so the hook's error must come back as it was and not
      // inside another one.
      EXPECT_EQ(err, Error(*c.wantError));
    } else {
      EXPECT_TRUE(err.ok()) << err.Message();
    }
    EXPECT_EQ(processor.calls, c.wantCalls);
    // The rate is stored even when the hook fails.
    EXPECT_EQ(processor.SampleRate(), 96000);
  }
}

TEST(BaseProcessorTest, RepeatedInitializeKeepsTheLastRate) {
  TestProcessor processor;
  // The last rate has a fraction and matches no common audio rate. It must be stored as given,
  // without rounding or a check against a list.
  for (double rate : {48000.0, 44100.0, 1234.5678}) {
    ASSERT_TRUE(processor.Initialize(rate, 8192).ok());
    EXPECT_EQ(processor.SampleRate(), rate);
  }
}

TEST(BaseProcessorTest, SetActive) {
  struct Case {
    std::string name;
    Hooks hooks;
    bool active;
    std::vector<std::string> wantCalls;
    const Sentinel* wantError;
  };
  // In the last row the hook fails, yet "reset" is already in the log: the reset comes first and
  // does not depend on the hook's answer. Where the reset hook is installed alone, deactivation
  // still runs it and succeeds.
  const Case cases[] = {
      {"deactivate without hooks changes nothing", {}, false, {}, nullptr},
      {"activate without hooks", {}, true, {}, nullptr},
      {"deactivate resets before the hook",
       {.setActive = true, .reset = true},
       false,
       {"reset", "setActive false"},
       nullptr},
      {"activate does not reset",
       {.setActive = true, .reset = true},
       true,
       {"setActive true"},
       nullptr},
      {"reset alone", {.reset = true}, false, {"reset"}, nullptr},
      {"hook error is returned",
       {.setActive = true, .reset = true, .result = &errHook},
       false,
       {"reset", "setActive false"},
       &errHook},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProcessor processor(nullptr, c.hooks);
    Error err = processor.SetActive(c.active);
    if (c.wantError != nullptr) {
      EXPECT_EQ(err, Error(*c.wantError));
    } else {
      EXPECT_TRUE(err.ok()) << err.Message();
    }
    EXPECT_EQ(processor.calls, c.wantCalls);
    // Changing the active state works without Initialize and leaves the rate alone.
    EXPECT_EQ(processor.SampleRate(), 0);
    // The activation state of the processor and that of its buses are separate, so the second
    // audio bus stays active even after a deactivation.
    EXPECT_TRUE(processor.GetBuses()->audioBuses[1].LiveActive());
  }
}

TEST(BaseProcessorTest, OffersNoOptionalCapability) {
  TestProcessor concrete;
  // The casts start from the interface pointer and look for other interfaces on the same object. A
  // pointer cast gives null when the object lacks one. If the base class inherited any of the
  // three, every derived processor would seem to support it.
  Processor* processor = &concrete;
  EXPECT_EQ(dynamic_cast<TerminatingProcessor*>(processor), nullptr);
  EXPECT_EQ(dynamic_cast<ProcessingStateProcessor*>(processor), nullptr);
  EXPECT_EQ(dynamic_cast<HostCallObserver*>(processor), nullptr);
}

}  // namespace
}  // namespace orvane::plugin
