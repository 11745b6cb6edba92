// A host block for the pipeline tests: buses of owned sample buffers, automation queues, input
// events, a list that receives output notes and an optional transport, with switches for the
// host's faults (a refused point or event, an absent queue, a missing channel pointer).
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/process/host_block.h"

namespace orvane::component::testing {

class FakeHostBlock final : public process::HostBlock {
 public:
  struct Bus {
    std::vector<std::vector<float>> samples;  // one buffer per channel
    std::vector<float*> pointers;             // the table handed out; may hold nulls
    int32_t numChannels = 0;                  // the host's count (may differ from samples)
    bool noTable = false;                     // hand out a null table
    uint64_t silence = 0;
  };
  struct QueuePoint {
    int32_t offset = 0;
    double value = 0;
    bool refused = false;  // the host answers kResultFalse for it
  };
  struct Queue {
    uint32_t id = 0;
    std::vector<QueuePoint> points;
    bool absent = false;  // the host hands out null for this index
  };
  struct OutputNote {
    int32_t offset = 0;
    uint8_t channel = 0;
    uint8_t pitch = 0;
    uint8_t velocity = 0;
    bool noteOn = false;
    bool operator==(const OutputNote&) const = default;
  };

  // A block of `frames` frames with one input and one output bus of `channels` channels; the
  // input holds `in`, the output `out`.
  static FakeHostBlock Stereo(int32_t frames, float in = 1, float out = -7, int32_t channels = 2) {
    FakeHostBlock block;
    block.numSamples = frames;
    block.inputs.push_back(makeBus(frames, channels, in));
    block.outputs.push_back(makeBus(frames, channels, out));
    return block;
  }

  static Bus makeBus(int32_t frames, int32_t channels, float value) {
    Bus bus;
    bus.numChannels = channels;
    for (int32_t c = 0; c < channels; ++c) {
      bus.samples.emplace_back(static_cast<size_t>(frames), value);
    }
    for (auto& channel : bus.samples) bus.pointers.push_back(channel.data());
    return bus;
  }

  // Movable, not copyable: the tables point into the block's own buffers, which a move keeps.
  FakeHostBlock() = default;
  FakeHostBlock(FakeHostBlock&&) noexcept = default;
  FakeHostBlock& operator=(FakeHostBlock&&) noexcept = default;
  FakeHostBlock(const FakeHostBlock&) = delete;
  FakeHostBlock& operator=(const FakeHostBlock&) = delete;

  void AddChange(uint32_t id, int32_t offset, double value) {
    for (Queue& queue : queues) {
      if (queue.id == id && !queue.absent) {
        queue.points.push_back({offset, value});
        return;
      }
    }
    queues.push_back(Queue{id, {{offset, value}}, false});
  }

  int32_t NumSamples() const override { return numSamples; }
  int32_t SymbolicSampleSize() const override { return sampleSize; }
  int32_t BusCount(bus::Direction direction) const override {
    return static_cast<int32_t>(buses(direction).size());
  }
  int32_t ChannelCount(bus::Direction direction, int32_t index) const override {
    const Bus* bus = find(direction, index);
    return bus ? bus->numChannels : 0;
  }
  float* const* Channels32(bus::Direction direction, int32_t index) const override {
    const Bus* bus = find(direction, index);
    return bus && !bus->noTable ? bus->pointers.data() : nullptr;
  }
  uint64_t SilenceFlags(bus::Direction direction, int32_t index) const override {
    const Bus* bus = find(direction, index);
    return bus ? bus->silence : 0;
  }

  int32_t ParameterQueueCount() override { return static_cast<int32_t>(queues.size()); }
  process::HostParameterQueue* ParameterQueue(int32_t index) override {
    if (index < 0 || index >= ParameterQueueCount() || queues[index].absent) return nullptr;
    return reinterpret_cast<process::HostParameterQueue*>(&queues[index]);
  }
  uint32_t ParameterID(process::HostParameterQueue* queue) override {
    return queue ? of(queue).id : 0;
  }
  int32_t PointCount(process::HostParameterQueue* queue) override {
    return queue ? static_cast<int32_t>(of(queue).points.size()) : 0;
  }
  bool Point(process::HostParameterQueue* queue, int32_t index, int32_t& offset,
             double& value) override {
    const QueuePoint& point = of(queue).points.at(static_cast<size_t>(index));
    offset = point.offset;
    if (point.refused) return false;
    value = point.value;
    return true;
  }

  int32_t InputEventCount() override { return static_cast<int32_t>(events.size()); }
  bool InputEvent(int32_t index, process::HostNoteEvent& event) override {
    const auto& [hostEvent, refused] = events.at(static_cast<size_t>(index));
    if (refused) return false;
    event = hostEvent;
    return true;
  }
  bool HasOutputEvents() const override { return hasOutputList; }
  void AddOutputNote(int32_t offset, uint8_t channel, uint8_t pitch, uint8_t velocity,
                     bool noteOn) override {
    outputNotes.push_back({offset, channel, pitch, velocity, noteOn});
  }
  void ReadTransport(process::TransportInfo& out) const override {
    out = transport.value_or(process::TransportInfo{});
  }

  int32_t numSamples = 0;
  int32_t sampleSize = kSample32;
  std::vector<Bus> inputs;
  std::vector<Bus> outputs;
  std::vector<Queue> queues;
  std::vector<std::pair<process::HostNoteEvent, bool>> events;  // the event, refused
  bool hasOutputList = true;
  std::vector<OutputNote> outputNotes;
  std::optional<process::TransportInfo> transport;

 private:
  static Queue& of(process::HostParameterQueue* queue) { return *reinterpret_cast<Queue*>(queue); }
  const std::vector<Bus>& buses(bus::Direction direction) const {
    return direction == bus::kInput ? inputs : outputs;
  }
  const Bus* find(bus::Direction direction, int32_t index) const {
    const std::vector<Bus>& list = buses(direction);
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
  }
};

}  // namespace orvane::component::testing
