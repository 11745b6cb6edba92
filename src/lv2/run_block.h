// One run of an LV2 instance as the runtime's view of a host block: the connected audio ports
// as one bus per direction, and each control port whose value changed since the last run as an
// automation queue with one point at the run's first frame. Lives on the audio thread's stack
// for one run; allocates nothing.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/process/host_block.h"

namespace orvane::lv2 {

// A control value change for the runtime: parameter and normalised value.
struct ControlChange {
  uint32_t parameterID = 0;
  double normalized = 0;
};

class runBlock final : public process::HostBlock {
 public:
  // `inputs` and `outputs` hold one channel pointer per audio port, already offset to the
  // piece being run; `changes` are applied at frame 0.
  runBlock(int32_t frames, float* const* inputs, int32_t inputCount, float* const* outputs,
           int32_t outputCount, std::span<const ControlChange> changes)
      : frames_(frames),
        inputs_(inputs),
        inputCount_(inputCount),
        outputs_(outputs),
        outputCount_(outputCount),
        changes_(changes) {}

  int32_t NumSamples() const override { return frames_; }
  int32_t SymbolicSampleSize() const override { return kSample32; }
  int32_t BusCount(bus::Direction direction) const override;
  int32_t ChannelCount(bus::Direction direction, int32_t index) const override;
  float* const* Channels32(bus::Direction direction, int32_t index) const override;
  uint64_t SilenceFlags(bus::Direction, int32_t) const override { return 0; }

  int32_t ParameterQueueCount() override { return static_cast<int32_t>(changes_.size()); }
  process::HostParameterQueue* ParameterQueue(int32_t index) override;
  uint32_t ParameterID(process::HostParameterQueue* queue) override;
  int32_t PointCount(process::HostParameterQueue* queue) override { return queue ? 1 : 0; }
  bool Point(process::HostParameterQueue* queue, int32_t index, int32_t& sampleOffset,
             double& value) override;

  int32_t InputEventCount() override { return 0; }
  bool InputEvent(int32_t, process::HostNoteEvent&) override { return false; }
  bool HasOutputEvents() const override { return false; }
  void AddOutputNote(int32_t, uint8_t, uint8_t, uint8_t, bool) override {}
  void ReadTransport(process::TransportInfo& transport) const override;

 private:
  const int32_t frames_;
  float* const* inputs_;
  const int32_t inputCount_;
  float* const* outputs_;
  const int32_t outputCount_;
  const std::span<const ControlChange> changes_;
};

}  // namespace orvane::lv2
