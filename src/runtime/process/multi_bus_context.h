// Per-bus channel views of a processing context: one BusBuffers per audio bus
// of each direction, in bus order.
#pragma once

#include <memory>
#include <vector>

#include "runtime/bus/configuration.h"
#include "runtime/bus/info.h"
#include "runtime/process/channel_view.h"

namespace orvane::process {

class Context;

struct BusBuffers {
  // The bus's mapped channels for the block or chunk; empty when the bus is off or malformed.
  // Its capacity is the bus's channel count, set up once.
  std::vector<ChannelView> Channels;
  // A snapshot of the bus taken at setup; its shared flag gives the live activation state.
  bus::Info BusInfo;
};

struct MultiBusContext {
  Context* Owner = nullptr;  // the context whose Buses this is
  std::vector<BusBuffers> InputBuses;
  std::vector<BusBuffers> OutputBuses;
  std::shared_ptr<bus::Configuration> BusConfig;

  // Audio thread, no allocation: empties every bus view's channel list.
  void ClearChannels();
};

// Setup only (allocates): attaches per-bus views for `configuration` to `context` as its Buses,
// replacing any earlier ones. Each audio bus of each direction gets one BusBuffers with a
// snapshot of the bus and room for its channels, and the context's Input and Output lists get
// room for the channels of all buses of their direction. A null configuration attaches empty
// views.
MultiBusContext& NewMultiBusContext(Context& context,
                                    std::shared_ptr<bus::Configuration> configuration);

}  // namespace orvane::process
