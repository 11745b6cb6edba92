/*
 * Translates X keysyms and the host's virtual key codes into one ringKeyPress, so that later steps
 * handle a single form. Both translators read the modifiers first, then try characters, then
 * search a table. A key found nowhere stays None but keeps its modifiers.
 */
#include "ringmod/editor/ring_keys.h"

namespace orvane::ringmod {
namespace {

// These are the X protocol's ShiftMask and ControlMask. The other state bits are ignored, so Caps
// Lock does not count as Shift.
constexpr uint32_t xShift = 0x01;
constexpr uint32_t xControl = 0x04;

struct xKeyName {
  uint64_t keysym;
  ringKey key;
};
// The X keysyms of the keys the editor uses, the keypad's among them.
constexpr xKeyName xKeys[] = {
    {0xff52, ringKey::Up},     {0xff97, ringKey::Up},        {0xff54, ringKey::Down},
    {0xff99, ringKey::Down},   {0xff51, ringKey::Left},      {0xff96, ringKey::Left},
    {0xff53, ringKey::Right},  {0xff98, ringKey::Right},     {0xff55, ringKey::PageUp},
    {0xff9a, ringKey::PageUp}, {0xff56, ringKey::PageDown},  {0xff9b, ringKey::PageDown},
    {0xff50, ringKey::Home},   {0xff95, ringKey::Home},      {0xff57, ringKey::End},
    {0xff9c, ringKey::End},    {0xff0d, ringKey::Enter},     {0xff8d, ringKey::Enter},
    {0xff1b, ringKey::Escape}, {0xff08, ringKey::Backspace}, {0xffff, ringKey::Delete},
    {0xff9f, ringKey::Delete},
};

struct xCharacter {
  uint64_t keysym;
  char character;
};
// The keypad's point and signs.
constexpr xCharacter xKeypadCharacters[] = {{0xffae, '.'}, {0xffab, '+'}, {0xffad, '-'}};
constexpr uint64_t xKeypadZero = 0xffb0;

// The host's virtual key codes and key-modifier bits.
struct hostKeyName {
  int16_t code;
  ringKey key;
};
constexpr hostKeyName hostKeys[] = {
    {1, ringKey::Backspace}, {4, ringKey::Enter},   {6, ringKey::Escape},    {9, ringKey::End},
    {10, ringKey::Home},     {11, ringKey::Left},   {12, ringKey::Up},       {13, ringKey::Right},
    {14, ringKey::Down},     {15, ringKey::PageUp}, {16, ringKey::PageDown}, {19, ringKey::Enter},
    {22, ringKey::Delete},
};
constexpr int16_t hostShift = 1 << 0;
constexpr int16_t hostCommand = 1 << 2;  // Ctrl outside macOS
constexpr int16_t hostControl = 1 << 3;

// Works on a copy of the press, so the modifiers already read are kept in the result.
ringKeyPress character(ringKeyPress press, char c) {
  press.key = ringKey::Character;
  press.character = c;
  return press;
}

}  // namespace

ringKeyPress ringXKey(uint64_t keysym, uint32_t state) {
  ringKeyPress press;
  press.shift = (state & xShift) != 0;
  press.control = (state & xControl) != 0;
  // Latin-1 keysyms are their characters.
  if (keysym >= 0x20 && keysym <= 0x7e) return character(press, static_cast<char>(keysym));
  // The keypad's digits have consecutive keysyms, so the distance from zero is the digit: 0xffb7
  // gives '7'.
  if (keysym >= xKeypadZero && keysym <= xKeypadZero + 9) {
    return character(press, static_cast<char>('0' + (keysym - xKeypadZero)));
  }
  for (const xCharacter& c : xKeypadCharacters) {
    if (c.keysym == keysym) return character(press, c.character);
  }
  for (const xKeyName& name : xKeys) {
    if (name.keysym == keysym) press.key = name.key;
  }
  return press;
}

ringKeyPress ringHostKey(const editor::EditorKey& key) {
  ringKeyPress press;
  press.shift = (key.Modifiers & hostShift) != 0;
  // Either bit sets control, so the field's Ctrl-A works whichever of the two the host reports.
  press.control = (key.Modifiers & (hostCommand | hostControl)) != 0;
  // A nonzero code wins over the character: code 4 is Enter whatever character comes with it. With
  // code 0, a character outside printable ASCII falls through to the table, which has no entry for
  // 0, and the key stays None.
  if (key.Code == 0 && key.Character >= 0x20 && key.Character <= 0x7e) {
    return character(press, static_cast<char>(key.Character));
  }
  for (const hostKeyName& name : hostKeys) {
    if (name.code == key.Code) press.key = name.key;
  }
  return press;
}

}  // namespace orvane::ringmod
