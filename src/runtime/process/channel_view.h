// Channel views: a span over one channel's 32-bit samples, in the host's memory
// or in a scratch buffer. Views never own samples.
#pragma once

#include <span>
#include <vector>

namespace orvane::process {

using ChannelView = std::span<float>;

// Audio thread, no allocation: appends `view` when `list` has room left in its capacity, else
// returns false and leaves the list as it is. Lists are sized when the context is set up.
inline bool AppendChannel(std::vector<ChannelView>& list, ChannelView view) {
  if (list.size() >= list.capacity()) return false;
  list.push_back(view);
  return true;
}

}  // namespace orvane::process
