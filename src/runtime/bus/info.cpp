/*
 * Makes bus records whose copies share one activation flag, so that SetLiveActive on one copy
 * reaches the others, while a record without a flag keeps its state in its own IsActive.
 */
#include "runtime/bus/info.h"

#include <utility>

namespace orvane::bus {

bool Info::DefaultActive() const { return active ? defaultActive : IsActive; }

void Info::SetLiveActive(bool state) {
  if (active) {
    active->store(state, std::memory_order_relaxed);
  } else {
    IsActive = state;
  }
}

Info NewInfo(MediaType mediaType, Direction direction, int32_t channelCount, std::string name,
             BusType busType) {
  Info info;
  info.MediaType = mediaType;
  info.Direction = direction;
  info.ChannelCount = channelCount;
  info.Name = std::move(name);
  info.BusType = busType;
  info.IsActive = true;
  info.defaultActive = true;
  info.active = std::make_shared<std::atomic<bool>>(true);
  return info;
}

}  // namespace orvane::bus
