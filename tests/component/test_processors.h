// Small processors for the component tests: a plain one that records what the component asks
// of it, and subclasses that add one capability each.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/fault.h"
#include "runtime/bus/builder.h"
#include "runtime/bus/configuration.h"
#include "runtime/param/builder.h"
#include "runtime/param/registry.h"
#include "runtime/plugin/capabilities.h"
#include "runtime/plugin/processor.h"
#include "runtime/process/context.h"

namespace orvane::component::testing {

inline constexpr Sentinel ErrTestFailure{"test failure"};

struct InitializeCall {
  double sampleRate = 0;
  int32_t maxBlockSize = 0;
  bool operator==(const InitializeCall&) const = default;
};

// Gain (ID 0, 0 to 10, default 5) and Mode (ID 7, 0 to 3 in steps, default 0); a stereo
// input and output.
inline std::shared_ptr<param::Registry> testRegistry() {
  auto registry = param::NewRegistry();
  // The IDs leave a gap on purpose of use: Mode is the second parameter but has ID 7, so an index
  // cannot stand in for an ID.
  Error err = registry->Add(param::New(0, "Gain").ShortName("G").Range(0, 10).Default(5).Build(),
                            param::New(7, "Mode").Range(0, 3).Steps(3).Build());
  // The function has no error to return, so a registry that cannot be built stops the test here.
  if (err) base::Panic(err.Message());
  return registry;
}

inline std::shared_ptr<bus::Configuration> stereoBuses() {
  return std::make_shared<bus::Configuration>(bus::Stereo());
}

// The fields are public so that a test can set the answers beforehand and read the recorded calls
// afterwards. The subclasses inherit this and add one plugin interface each.
class FakeProcessor : public plugin::Processor {
 public:
  // Default arguments are evaluated at each call, so processors built without arguments share
  // neither buses nor registry.
  explicit FakeProcessor(std::shared_ptr<bus::Configuration> buses = stereoBuses(),
                         std::shared_ptr<param::Registry> registry = testRegistry())
      : buses(std::move(buses)), registry(std::move(registry)) {}

  std::shared_ptr<bus::Configuration> GetBuses() override { return buses; }
  int32_t GetLatencySamples() override { return latency; }
  std::shared_ptr<param::Registry> GetParameters() override { return registry; }
  int32_t GetTailSamples() override { return tail; }
  Error Initialize(double sampleRate, int32_t maxBlockSize) override {
    // Recorded before the result is returned, so a call that fails through initializeError still
    // appears in the list.
    initializeCalls.push_back({sampleRate, maxBlockSize});
    return initializeError;
  }
  void ProcessAudio(process::Context&) override {}
  Error SetActive(bool active) override {
    activeCalls.push_back(active);
    return setActiveError;
  }

  std::shared_ptr<bus::Configuration> buses;
  std::shared_ptr<param::Registry> registry;
  int32_t latency = 0;
  int32_t tail = 0;
  // A default-constructed Error means success, so both calls succeed until a test assigns one of
  // these.
  Error initializeError;
  Error setActiveError;
  std::vector<InitializeCall> initializeCalls;
  std::vector<bool> activeCalls;
};

class ObservingProcessor final : public FakeProcessor, public plugin::HostCallObserver {
 public:
  using FakeProcessor::FakeProcessor;
  void ObserveHostCall(const plugin::HostCall& call) override {
    calls.push_back(call);
    log.emplace_back(call.Method);
  }
  Error Initialize(double sampleRate, int32_t maxBlockSize) override {
    // Logged here and then passed to the base, so the call lands both in the shared order of log
    // and in initializeCalls with its arguments.
    log.emplace_back("Initialize");
    return FakeProcessor::Initialize(sampleRate, maxBlockSize);
  }
  Error SetActive(bool active) override {
    log.emplace_back("SetActive");
    return FakeProcessor::SetActive(active);
  }
  std::vector<plugin::HostCall> calls;
  // Reports and processor calls in the order they happened.
  std::vector<std::string> log;
};

// Terminate fails for the first `failures` calls.
class TerminatingFake final : public FakeProcessor, public plugin::TerminatingProcessor {
 public:
  Error Terminate() override {
    ++terminateCalls;
    // With failures = 2, the first two calls return ErrTestFailure and the third succeeds, leaving
    // terminateCalls at 3 and failures at 0.
    if (failures > 0) {
      --failures;
      return ErrTestFailure;
    }
    return {};
  }
  int terminateCalls = 0;
  int failures = 0;
};

class ControllerListeningFake final : public FakeProcessor,
                                      public plugin::ControllerParameterProcessor {
 public:
  struct Change {
    uint32_t id = 0;
    double value = 0;
    bool operator==(const Change&) const = default;
  };
  void ControllerParameterChanged(uint32_t id, double value) override {
    // Every change is kept in arrival order, repeats included, so a test can check the count as
    // well as the values.
    changes.push_back({id, value});
  }
  std::vector<Change> changes;
};

class ProcessingStateFake final : public FakeProcessor, public plugin::ProcessingStateProcessor {
 public:
  Error SetProcessing(bool state) override {
    // The state is noted even when error makes the call fail, so states lists requests, not
    // accepted changes.
    states.push_back(state);
    return error;
  }
  std::vector<bool> states;
  Error error;
};

class CapacityFake final : public FakeProcessor, public plugin::OutputEventCapacityProvider {
 public:
  using FakeProcessor::FakeProcessor;
  int32_t OutputEventCapacity(int32_t maxBlockSize) override {
    askedFor = maxBlockSize;
    return capacity;
  }
  int32_t capacity = 0;
  // Starts at -1 to tell "never asked" from a request with block size 0; later calls overwrite it,
  // so only the last size remains.
  int32_t askedFor = -1;
};

}  // namespace orvane::component::testing
