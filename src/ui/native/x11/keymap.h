// The X keyboard map of one display: keycodes to keysyms by the core
// protocol's selection rules, and keysyms to named keys and characters.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "ui/native/event.h"

namespace orvane::ui::native {

inline constexpr uint32_t keysymCapsLock = 0xFFE5;
inline constexpr uint32_t keysymShiftLock = 0xFFE6;
inline constexpr uint32_t keysymNumLock = 0xFF7F;
inline constexpr uint32_t keysymModeSwitch = 0xFF7E;

struct x11Keymap {
  int minKeycode = 0;
  int perCode = 0;             // keysyms per keycode
  std::vector<uint32_t> syms;  // (max − min + 1) × perCode keysyms
  uint16_t numLock = 0;        // the state bit of the modifier that carries Num_Lock
  uint16_t modeSwitch = 0;     // the state bit of the modifier that carries Mode_switch
  bool lockIsCaps = false;
  bool lockIsShift = false;

  // Keysym `column` of `code`, 0 outside the map.
  uint32_t symbol(int code, int column) const;
  // Clears and recomputes the four modifier fields from a modifier mapping:
  // 8 rows (Shift, Lock, Control, Mod1..Mod5) of `perModifier` keycodes.
  void setModifiers(std::span<const uint8_t> keycodes, int perModifier);
  // The keysym that `keycode` gives with the X `state` word.
  uint32_t lookup(int keycode, uint32_t state) const;
};

// (lower, upper) case of a keysym.
std::pair<uint32_t, uint32_t> convertCase(uint32_t sym);
// The character a keysym types, 0 if none.
int32_t keysymRune(uint32_t sym);
// The named key of a keysym, KeyNone if none.
Key keysymKey(uint32_t sym);

}  // namespace orvane::ui::native
