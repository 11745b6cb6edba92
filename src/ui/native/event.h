// The window layer's input and window events, as the X11 backend makes them.
#pragma once

#include <cstdint>
#include <string>

namespace orvane::ui::native {

enum EventKind : uint8_t {
  EventNone = 0,
  EventExpose = 1,  // redraw; the window has already shown its kept frame again
  EventPointerDown = 2,
  EventPointerUp = 3,
  EventPointerMove = 4,
  EventPointerEnter = 5,
  EventPointerLeave = 6,
  EventWheel = 7,
  EventKeyDown = 8,
  EventKeyUp = 9,
  EventFocusIn = 10,
  EventFocusOut = 11,
  EventCaptureLost = 12,  // never made by X11
  EventDestroyed = 13,
  EventClipboard = 14,
  EventBackingChanged = 15,  // never made by X11
};

enum Button : uint8_t {
  ButtonNone = 0,  // any X button without a name of its own
  ButtonLeft = 1,
  ButtonMiddle = 2,
  ButtonRight = 3,
  ButtonX1 = 4,  // X button 8
  ButtonX2 = 5,  // X button 9
};

// Buttons held during a pointer event.
using ButtonMask = uint8_t;
inline constexpr ButtonMask ButtonMaskLeft = 1;
inline constexpr ButtonMask ButtonMaskMiddle = 2;
inline constexpr ButtonMask ButtonMaskRight = 4;

using Modifiers = uint8_t;
inline constexpr Modifiers ModShift = 1;
inline constexpr Modifiers ModControl = 2;
inline constexpr Modifiers ModAlt = 4;
inline constexpr Modifiers ModMeta = 8;
inline constexpr Modifiers ModCapsLock = 16;

enum Key : uint8_t {
  KeyNone = 0,
  KeyLeft = 1,
  KeyRight = 2,
  KeyUp = 3,
  KeyDown = 4,
  KeyHome = 5,
  KeyEnd = 6,
  KeyPageUp = 7,
  KeyPageDown = 8,
  KeyTab = 9,
  KeyBackTab = 10,
  KeyEnter = 11,
  KeyEscape = 12,
  KeyBackspace = 13,
  KeyDelete = 14,
  KeyInsert = 15,
  KeySpace = 16,
  KeyF1 = 17,  // F1 to F12 are 17 to 28
  KeyF12 = 28,
};

struct Event {
  EventKind Kind = EventNone;
  double X = 0;  // pointer position in window pixels
  double Y = 0;
  native::Button Button = ButtonNone;
  ButtonMask Buttons = 0;
  Modifiers Mods = 0;
  int Clicks = 0;     // 1 on button and wheel events
  double WheelX = 0;  // wheel steps: -1, 0 or +1
  double WheelY = 0;
  bool Precise = false;
  native::Key Key = KeyNone;
  int32_t Rune = 0;  // character typed, 0 if none
  bool Repeat = false;
  uint32_t RawButton = 0;  // X button number
  uint32_t RawKey = 0;     // X keysym
  uint32_t RawState = 0;   // X modifier and button state word
  std::string Text;        // clipboard text (UTF-8)
  bool Ok = false;         // clipboard text was received

  uint32_t X11Keycode() const { return x11Keycode; }
  uint32_t x11Keycode = 0;
};

}  // namespace orvane::ui::native
