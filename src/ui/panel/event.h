// The panel's integer-coded events, as editors poll them.
#pragma once

#include <cstdint>
#include <string>

namespace orvane::ui::panel {

// Event kinds. NoEvent marks a pumped X event that made no panel event.
inline constexpr int NoEvent = -1;
inline constexpr int Expose = 0;
inline constexpr int Press = 1;
inline constexpr int Release = 2;
inline constexpr int Motion = 3;
inline constexpr int Blur = 4;
inline constexpr int Destroy = 5;
inline constexpr int Choice = 6;  // menu choice; no menus are opened here
inline constexpr int Enter = 7;
inline constexpr int Leave = 8;
inline constexpr int KeyDown = 9;
inline constexpr int FocusIn = 10;
inline constexpr int Clipboard = 11;
inline constexpr int KeyUp = 12;  // only with physical keys

struct Event {
  int Kind = 0;
  int X = 0;  // window pixels, truncated toward zero
  int Y = 0;
  int Button = 0;          // X button number
  uint32_t Modifiers = 0;  // the raw X state word (ShiftMask 1, ControlMask 4, ...)
  uint64_t Key = 0;        // X keysym
  uint32_t Keycode = 0;    // X keycode, only with physical keys
  std::string Text;        // clipboard text
  bool HasText = false;
};

}  // namespace orvane::ui::panel
