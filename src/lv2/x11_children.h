// The child windows of an X11 window, read over a short connection of its own: how the editor
// host finds the window that the editor made inside the host's parent.
#pragma once

#include <cstdint>
#include <vector>

namespace orvane::lv2 {

// Empty when the display cannot be reached or the window is gone.
std::vector<uint32_t> ChildWindows(uint32_t window);

}  // namespace orvane::lv2
