// The component's way back to the host. The host boundary's instance record implements it;
// the component and the editor contract only call it for notifications.
#pragma once

#include <cstdint>

#include "base/error.h"

namespace orvane::component {

class HostLink {
 public:
  virtual ~HostLink() = default;
  // Asks the host to read the latency again (it changed).
  virtual void NotifyLatencyChanged() = 0;
  // A user's edit gesture on parameter `id`: its start, each value, its end. Any thread;
  // dropped when the host has set no component handler.
  virtual void NotifyParamBeginEdit(uint32_t id) = 0;
  virtual void NotifyParamPerformEdit(uint32_t id, double normalized) = 0;
  virtual void NotifyParamEndEdit(uint32_t id) = 0;
  // Asks the host to mark the project as modified; NotImplemented when it cannot.
  virtual Error MarkDirty() = 0;
};

}  // namespace orvane::component
