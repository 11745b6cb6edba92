// The reusable part of a processor: it owns the parameter registry and the bus
// configuration, remembers the sample rate and answers the operations that a
// simple effect does not specialise. Concrete processors derive from it and
// implement ProcessAudio.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/error.h"
#include "runtime/plugin/processor.h"

namespace orvane::plugin {

class BaseProcessor : public Processor {
 public:
  // A new empty parameter registry and `buses`; without buses, the stereo configuration (one
  // 2-channel input "Stereo In", one 2-channel output "Stereo Out").
  explicit BaseProcessor(std::shared_ptr<bus::Configuration> buses = nullptr);
  ~BaseProcessor() override;

  std::shared_ptr<bus::Configuration> GetBuses() override { return buses; }
  std::shared_ptr<param::Registry> GetParameters() override { return params; }
  int32_t GetLatencySamples() override { return 0; }
  int32_t GetTailSamples() override { return 0; }
  // Stores the sample rate; then the onInitialize hook's result, or success without one.
  Error Initialize(double sampleRate, int32_t maxBlockSize) override;
  // On deactivation runs the onReset hook first; then the onSetActive hook's result, or
  // success without one.
  Error SetActive(bool active) override;

  // The rate last passed to Initialize; 0 before any.
  double SampleRate() const { return sampleRate.load(std::memory_order_relaxed); }

 protected:
  // Optional hooks, set by a derived processor while it is constructed.
  std::function<Error(double sampleRate, int32_t maxBlockSize)> onInitialize;
  std::function<Error(bool active)> onSetActive;
  std::function<void()> onReset;

 private:
  std::shared_ptr<param::Registry> params;
  std::shared_ptr<bus::Configuration> buses;
  // Written by Initialize on the host's setup thread, read by the processor on any thread,
  // the audio thread included. A self-contained value that publishes nothing else: relaxed.
  std::atomic<double> sampleRate{0};
};

}  // namespace orvane::plugin
