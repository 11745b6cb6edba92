// Everything one processing setup makes for the audio thread: the processing context and the
// component's reusable work lists. They are made together and replaced together, so a block
// never mixes the lists of one setup with the context of another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/bus/configuration.h"
#include "runtime/bus/info.h"
#include "runtime/component/parameter_table.h"
#include "runtime/midi/event.h"
#include "runtime/process/channel_view.h"
#include "runtime/process/context.h"
#include "runtime/process/multi_bus_context.h"

namespace orvane::param {
class Registry;
}
namespace orvane::plugin {
class OutputEventCapacityProvider;
}

namespace orvane::component {

// The fewest output events a processor can hand to the host per block.
inline constexpr size_t kMinOutputEventCapacity = 128;
// The most input events a block takes from the host (with an event input bus).
inline constexpr size_t kMaxInputEventCapacity = 8192;

// The input events a block takes from the host with an event input bus: one per frame of the
// announced block, at least a queue's default room (128) and at most kMaxInputEventCapacity.
// Without one, a block takes the default room. Events beyond it are dropped and counted.
size_t inputEventCapacity(int32_t maxBlockSize);

struct processResources {
  std::unique_ptr<process::Context> context;
  // Channel parts of one sample-accurate chunk; room for every channel of the audio buses of
  // that direction.
  std::vector<process::ChannelView> chunkInput;
  std::vector<process::ChannelView> chunkOutput;
  // Per-bus views of one chunk: one per audio bus of that direction, each with room for its
  // channels.
  std::vector<process::BusBuffers> chunkInputBuses;
  std::vector<process::BusBuffers> chunkOutputBuses;
  // One entry per channel view of a block processed in segments (the lists and the bus views of
  // both directions): the view and the block's first sample of its channel, so that a segment
  // sets every view with one pass. Room for all of them.
  struct segmentTarget {
    process::ChannelView* view;
    float* blockStart;
  };
  std::vector<segmentTarget> segmentTargets;
  // The host's converted input events of the current block.
  std::vector<midi::Event> blockEvents;
  // Collection list for output notes; its capacity is the output event capacity (0 without an
  // event output bus).
  std::vector<midi::Event> outputEvents;
  // The first event output bus, when there is one.
  std::optional<bus::Info> noteOutputBus;
  // The processor's parameters by ID, for applying automation without the registry's lock.
  parameterTable parameters;
};

// Setup only (allocates): what a new component has before any processing setup: a provisional
// context that reports `maxBlockSize` frames (process::NewProvisionalContext: the least change
// store, no scratch), no bus views and empty work lists. Everything sized by the block comes
// with the host's setup.
std::unique_ptr<processResources> newInitialResources(int32_t maxBlockSize,
                                                      std::shared_ptr<param::Registry> registry);

// Setup only (allocates): the resources of a processing setup. With a bus configuration, the
// context gets per-bus views and every list is sized for the buses; with an event input bus,
// the block's event list and the context's input queue get inputEventCapacity; with an event
// output bus, the output event capacity is kMinOutputEventCapacity or, when `capacityProvider`
// is given, the larger of that and its wish for `maxBlockSize`, which the context's output queue
// is then also reserved for.
std::unique_ptr<processResources> newSetupResources(
    int32_t maxBlockSize, std::shared_ptr<param::Registry> registry,
    std::shared_ptr<bus::Configuration> busConfig,
    plugin::OutputEventCapacityProvider* capacityProvider);

}  // namespace orvane::component
