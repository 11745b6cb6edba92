/*
 * Builds a processing context together with the work lists sized to go with it, as one object.
 * Both factories start from withContext; newSetupResources then adds bus views to the context and
 * derives list capacities from them, so the views must exist before sizeChunkBuses reads them.
 * Apart from the per-bus chunk views, the lists are only reserved here and stay empty.
 */
#include "runtime/component/process_resources.h"

#include <algorithm>
#include <utility>

#include "runtime/midi/event_queue.h"
#include "runtime/plugin/capabilities.h"

namespace orvane::component {

namespace {

// Per-bus chunk views like the context's own: a snapshot of the bus and room for its channels.
// Returns the channels of all of them.
size_t sizeChunkBuses(const std::vector<process::BusBuffers>& busViews,
                      std::vector<process::BusBuffers>& chunkBuses) {
  size_t channels = 0;
  chunkBuses.reserve(busViews.size());
  for (const process::BusBuffers& view : busViews) {
    process::BusBuffers chunk;
    chunk.BusInfo = view.BusInfo;
    // Capacity rather than size: it is the room the context's view has, however many channels it
    // lists at this moment.
    chunk.Channels.reserve(view.Channels.capacity());
    channels += view.Channels.capacity();
    // Moved, because a copied vector need not keep the reserved capacity.
    chunkBuses.push_back(std::move(chunk));
  }
  return channels;
}

// Resources around `context`, with the event list every block needs.
std::unique_ptr<processResources> withContext(std::unique_ptr<process::Context> context,
                                              const std::shared_ptr<param::Registry>& registry) {
  auto resources = std::make_unique<processResources>();
  resources->parameters = parameterTable(registry);
  resources->context = std::move(context);
  resources->blockEvents.reserve(midi::EventQueue::kDefaultCapacity);
  return resources;
}

}  // namespace

size_t inputEventCapacity(int32_t maxBlockSize) {
  // Negative sizes become 0 before the cast, since -1 as size_t would be huge and clamp to 8192
  // instead of 128. Block sizes 64, 512 and 10000 give 128, 512 and 8192.
  return std::clamp(static_cast<size_t>(std::max(maxBlockSize, 0)),
                    midi::EventQueue::kDefaultCapacity, kMaxInputEventCapacity);
}

std::unique_ptr<processResources> newInitialResources(int32_t maxBlockSize,
                                                      std::shared_ptr<param::Registry> registry) {
  return withContext(process::NewProvisionalContext(maxBlockSize, registry), registry);
}

std::unique_ptr<processResources> newSetupResources(
    int32_t maxBlockSize, std::shared_ptr<param::Registry> registry,
    std::shared_ptr<bus::Configuration> busConfig,
    plugin::OutputEventCapacityProvider* capacityProvider) {
  auto resources = withContext(process::NewContext(maxBlockSize, registry), registry);
  // Without buses the chunk lists and the output event list get no room, and noteOutputBus stays
  // empty.
  if (!busConfig) return resources;

  process::Context& context = *resources->context;
  const process::MultiBusContext& buses = process::NewMultiBusContext(context, busConfig);
  const size_t inputs = sizeChunkBuses(buses.InputBuses, resources->chunkInputBuses);
  const size_t outputs = sizeChunkBuses(buses.OutputBuses, resources->chunkOutputBuses);
  resources->chunkInput.reserve(inputs);
  resources->chunkOutput.reserve(outputs);
  // With two input and two output channels this is 2 * (2 + 2) = 8 entries.
  resources->segmentTargets.reserve(2 * (inputs + outputs));  // the lists and the bus views

  // With an event input, room for one input event per frame of the announced block.
  if (busConfig->GetBusCount(bus::kEvent, bus::kInput) > 0) {
    const size_t capacity = inputEventCapacity(maxBlockSize);
    resources->blockEvents.reserve(capacity);
    context.Events().ReserveInputEvents(capacity);
  }

  resources->noteOutputBus = busConfig->GetBusInfo(bus::kEvent, bus::kOutput, 0);
  if (resources->noteOutputBus) {
    size_t capacity = kMinOutputEventCapacity;
    if (capacityProvider != nullptr) {
      const int32_t wanted = capacityProvider->OutputEventCapacity(maxBlockSize);
      // A wish of zero or less is ignored before the cast; 64 still gives 128, and 300 gives 300.
      if (wanted > 0) capacity = std::max(capacity, static_cast<size_t>(wanted));
      context.Events().ReserveOutputEvents(capacity);
    }
    resources->outputEvents.reserve(capacity);
  }
  return resources;
}

}  // namespace orvane::component
