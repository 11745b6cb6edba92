// The component's way back to the host. The host boundary's instance record implements it;
// the component only stores it and calls it for notifications.
#pragma once

namespace orvane::component {

class HostLink {
 public:
  virtual ~HostLink() = default;
  // Asks the host to read the latency again (it changed).
  virtual void NotifyLatencyChanged() = 0;
};

}  // namespace orvane::component
