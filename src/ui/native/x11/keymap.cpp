/*
 * Turns a keycode and an X state word into a keysym, and a keysym into a character or a named key.
 * The fields minKeycode, perCode and syms must be filled before setModifiers runs, because it
 * reads them through symbol to find which state bits stand for Num_Lock and Mode_switch. lookup
 * then combines the table with those bits, and its result suits keysymRune and keysymKey.
 */
#include "ui/native/x11/keymap.h"

namespace orvane::ui::native {

namespace {

constexpr uint32_t shiftMask = 0x01;
constexpr uint32_t lockMask = 0x02;
constexpr int lockRow = 1;
constexpr int firstModRow = 3;  // Mod1; rows 3 to 7 are Mod1 to Mod5

bool isKeypad(uint32_t sym) { return sym >= 0xFF80 && sym <= 0xFFBD; }

}  // namespace

uint32_t x11Keymap::symbol(int code, int column) const {
  if (code < minKeycode || column < 0 || column >= perCode) return 0;
  // With minKeycode 8 and perCode 4, code 10 and column 1 give entry 2 * 4 + 1 = 9.
  const size_t index = size_t(code - minKeycode) * size_t(perCode) + size_t(column);
  return index < syms.size() ? syms[index] : 0;
}

void x11Keymap::setModifiers(std::span<const uint8_t> keycodes, int perModifier) {
  numLock = 0;
  modeSwitch = 0;
  lockIsCaps = false;
  lockIsShift = false;
  if (perModifier <= 0) return;
  for (int row = 0; row < 8; ++row) {
    if (row != lockRow && row < firstModRow) continue;
    for (int i = 0; i < perModifier; ++i) {
      const size_t index = size_t(row) * size_t(perModifier) + size_t(i);
      // A mapping shorter than 8 rows ends the scan here and keeps what the earlier rows set.
      if (index >= keycodes.size()) return;
      const int code = keycodes[index];
      if (code == 0) continue;
      for (int column = 0; column < perCode; ++column) {
        const uint32_t sym = symbol(code, column);
        if (row == lockRow) {
          if (sym == keysymCapsLock) lockIsCaps = true;
          if (sym == keysymShiftLock) lockIsShift = true;
        } else {
          // The row number is also the bit position in the state word: Num_Lock on Mod2, row 4,
          // gives 0x10.
          if (sym == keysymNumLock) numLock = uint16_t(1u << row);
          if (sym == keysymModeSwitch) modeSwitch = uint16_t(1u << row);
        }
      }
    }
  }
}

uint32_t x11Keymap::lookup(int keycode, uint32_t state) const {
  int group = 0;
  // A key with nothing in columns 2 and 3 stays in its first group even while Mode_switch is held.
  if ((state & modeSwitch) != 0 && (symbol(keycode, 2) != 0 || symbol(keycode, 3) != 0)) {
    group = 2;
  }
  uint32_t first = symbol(keycode, group);
  uint32_t second = symbol(keycode, group + 1);
  // A lone letter fills both columns from its case pair: 0x61 becomes 0x61 and 0x41. Other keysyms
  // are doubled, so Shift does not turn them into 0.
  if (second == 0) {
    auto [lower, upper] = convertCase(first);
    if (lower != upper) {
      first = lower;
      second = upper;
    } else {
      second = first;
    }
  }
  const bool shift = (state & shiftMask) != 0;
  const bool lock = (state & lockMask) != 0;
  // Num_Lock reverses Shift on the keypad, so this must precede the ordinary rules: the pair
  // 0xFF95, 0xFFB7 gives 0xFFB7 plain and 0xFF95 with Shift.
  if (numLock != 0 && (state & numLock) != 0 && isKeypad(second)) {
    return shift || (lock && lockIsShift) ? first : second;
  }
  if (!shift && !lock) return first;
  if (!shift && lock && lockIsCaps) return convertCase(first).second;
  if (shift && lock && lockIsCaps) return convertCase(second).second;
  if (shift) return second;
  if (lock && lockIsShift) return second;
  return first;
}

std::pair<uint32_t, uint32_t> convertCase(uint32_t sym) {
  if ((sym >= 0x41 && sym <= 0x5A) || (sym >= 0xC0 && sym <= 0xD6) ||
      (sym >= 0xD8 && sym <= 0xDE)) {
    return {sym + 32, sym};
  }
  // 0xF7 is the division sign, not a letter, so it has no case pair.
  if ((sym >= 0x61 && sym <= 0x7A) || (sym >= 0xE0 && sym <= 0xFE && sym != 0xF7)) {
    return {sym, sym - 32};
  }
  if (sym > 0xFFFFFF) {
    const uint32_t lower = sym >= 0x1000041 && sym <= 0x100005A ? sym + 32 : sym;
    const uint32_t upper = sym >= 0x1000061 && sym <= 0x100007A ? sym - 32 : sym;
    return {lower, upper};
  }
  return {sym, sym};
}

int32_t keysymRune(uint32_t sym) {
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return int32_t(sym);
  // Unicode keysyms are the code point plus 0x1000000: 0x1000416 gives 0x416.
  if (sym >= 0x1000100 && sym <= 0x110FFFF) return int32_t(sym - 0x1000000);
  if (sym == 0x20AC) return 0x20AC;
  if (sym == 0xFF80) return ' ';
  if (sym >= 0xFFAA && sym <= 0xFFAF) return "*+,-./"[sym - 0xFFAA];
  if (sym >= 0xFFB0 && sym <= 0xFFB9) return int32_t('0' + (sym - 0xFFB0));
  return 0;
}

Key keysymKey(uint32_t sym) {
  switch (sym) {
    case 0xFF51:
    case 0xFF96:
      return KeyLeft;
    case 0xFF53:
    case 0xFF98:
      return KeyRight;
    case 0xFF52:
    case 0xFF97:
      return KeyUp;
    case 0xFF54:
    case 0xFF99:
      return KeyDown;
    case 0xFF50:
    case 0xFF95:
      return KeyHome;
    case 0xFF57:
    case 0xFF9C:
      return KeyEnd;
    case 0xFF55:
    case 0xFF9A:
      return KeyPageUp;
    case 0xFF56:
    case 0xFF9B:
      return KeyPageDown;
    case 0xFF09:
      return KeyTab;
    case 0xFE20:
      return KeyBackTab;
    case 0xFF0D:
    case 0xFF8D:
      return KeyEnter;
    case 0xFF1B:
      return KeyEscape;
    case 0xFF08:
      return KeyBackspace;
    case 0xFFFF:
    case 0xFF9F:
      return KeyDelete;
    case 0xFF63:
    case 0xFF9E:
      return KeyInsert;
    case 0x20:
      return KeySpace;
    default:
      break;
  }
  // Mapping by offset needs KeyF1 and the eleven values after it to be consecutive in Key.
  if (sym >= 0xFFBE && sym <= 0xFFC9) return Key(KeyF1 + (sym - 0xFFBE));
  return KeyNone;
}

}  // namespace orvane::ui::native
