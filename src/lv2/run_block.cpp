/*
 * Answers the runtime's questions about one block from the pointers and changes handed to the
 * constructor; the queue functions pass opaque pointers that lead straight back to entries of the
 * change list.
 */
#include "lv2/run_block.h"

namespace orvane::lv2 {

int32_t runBlock::BusCount(bus::Direction direction) const {
  // A direction without ports has no bus at all, rather than a bus with zero channels.
  return (direction == bus::kInput ? inputCount_ : outputCount_) > 0 ? 1 : 0;
}

int32_t runBlock::ChannelCount(bus::Direction direction, int32_t index) const {
  if (index != 0) return 0;
  return direction == bus::kInput ? inputCount_ : outputCount_;
}

float* const* runBlock::Channels32(bus::Direction direction, int32_t index) const {
  if (index != 0) return nullptr;
  return direction == bus::kInput ? inputs_ : outputs_;
}

// A queue is the address of its change, so reading it needs no table.
process::HostParameterQueue* runBlock::ParameterQueue(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= changes_.size()) return nullptr;
  // The result points into the caller's change list, so it holds only while that list is left
  // unmodified; ParameterID and Point cast it back to read it.
  return reinterpret_cast<process::HostParameterQueue*>(
      const_cast<ControlChange*>(&changes_[static_cast<size_t>(index)]));
}

uint32_t runBlock::ParameterID(process::HostParameterQueue* queue) {
  return queue ? reinterpret_cast<const ControlChange*>(queue)->parameterID : 0;
}

bool runBlock::Point(process::HostParameterQueue* queue, int32_t index, int32_t& sampleOffset,
                     double& value) {
  if (queue == nullptr || index != 0) return false;
  sampleOffset = 0;
  value = reinterpret_cast<const ControlChange*>(queue)->normalized;
  return true;
}

void runBlock::ReadTransport(process::TransportInfo& transport) const { transport = {}; }

}  // namespace orvane::lv2
