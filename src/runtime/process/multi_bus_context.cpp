/*
 * Builds the per-bus channel lists of a context at setup and empties them between blocks. Setup
 * walks the audio buses of each direction, snapshots each one and adds up their channels, so that
 * both the per-bus lists and the context's flat lists have their room before audio runs. The
 * finished views are then handed to the context, which owns them.
 */
#include "runtime/process/multi_bus_context.h"

#include <cstddef>
#include <utility>

#include "runtime/process/context.h"

namespace orvane::process {

namespace {

// One view per audio bus of `direction`, in bus order; returns the channels of all of them.
size_t addBusViews(const bus::Configuration& config, bus::Direction direction,
                   std::vector<BusBuffers>& views) {
  size_t channels = 0;
  const int32_t count = config.GetBusCount(bus::kAudio, direction);
  views.reserve(static_cast<size_t>(count));
  for (int32_t index = 0; index < count; ++index) {
    BusBuffers view;
    view.BusInfo = *config.GetBusInfo(bus::kAudio, direction, index);
    // A negative channel count is taken as 0 before the cast, which would otherwise ask for an
    // enormous reservation.
    const size_t busChannels =
        view.BusInfo.ChannelCount > 0 ? static_cast<size_t>(view.BusInfo.ChannelCount) : 0;
    view.Channels.reserve(busChannels);
    channels += busChannels;
    // Moving hands over the channel list with the room just reserved; a copy need not keep that
    // room.
    views.push_back(std::move(view));
  }
  return channels;
}

}  // namespace

void MultiBusContext::ClearChannels() {
  for (BusBuffers& view : InputBuses) view.Channels.clear();
  for (BusBuffers& view : OutputBuses) view.Channels.clear();
}

MultiBusContext& NewMultiBusContext(Context& context,
                                    std::shared_ptr<bus::Configuration> configuration) {
  auto buses = std::make_unique<MultiBusContext>();
  buses->Owner = &context;
  if (configuration) {
    const size_t inputs = addBusViews(*configuration, bus::kInput, buses->InputBuses);
    const size_t outputs = addBusViews(*configuration, bus::kOutput, buses->OutputBuses);
    // The flat lists hold all buses of a direction end to end: two stereo input buses need room
    // for 4 views.
    context.Input.reserve(inputs);
    context.Output.reserve(outputs);
  }
  // The configuration is moved only now because the calls above still read through it.
  buses->BusConfig = std::move(configuration);
  // This destroys any earlier views, so references into them end here.
  context.Buses = std::move(buses);
  return *context.Buses;
}

}  // namespace orvane::process
