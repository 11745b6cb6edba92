// The small values that travel between the plug view and an editor: the host's window-system
// type, a size in host pixels and a key event as the host reports it.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvane::editor {

// The host's window-system type, exactly as the host names it to the view. The parent handle
// given with it is pointer-sized; for kPlatformX11EmbedWindowID it is the X11 window id of the
// host's container window.
using EditorPlatform = std::string_view;

// The only platform this system's editors accept.
inline constexpr EditorPlatform kPlatformX11EmbedWindowID = "X11EmbedWindowID";

// A size in pixels of the host window.
struct EditorSize {
  int32_t Width = 0;
  int32_t Height = 0;

  friend bool operator==(const EditorSize&, const EditorSize&) = default;
};

// The three arguments of the host's key-down and key-up calls, unchanged.
struct EditorKey {
  uint16_t Character = 0;  // the UTF-16 character the host reports, 0 if none
  int16_t Code = 0;        // the host's virtual key code
  int16_t Modifiers = 0;   // the host's key-modifier bits

  friend bool operator==(const EditorKey&, const EditorKey&) = default;
};

}  // namespace orvane::editor
