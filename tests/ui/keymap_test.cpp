/*
 * Checks the pure functions behind X11 key translation and image upload, with no server involved.
 * A small hand-made keymap goes through setModifiers, which works out what Lock, Num Lock and
 * Mode_switch mean, and then through lookup, which uses those results to choose a keysym for a
 * keycode and state. The keysym tests cover the later steps to letter case, rune and named key,
 * and the last test splits images into requests.
 */
#include "ui/native/x11/keymap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/native/x11/upload.h"

namespace orvane::ui::native {
namespace {

// State bits as X defines them. Bit n belongs to row n of the modifier mapping, so Mod2, row 4, is
// 0x10.
constexpr uint32_t kShift = 0x01;
constexpr uint32_t kLock = 0x02;
constexpr uint32_t kMod2 = 0x10;
constexpr uint32_t kMod5 = 0x80;

// Keycodes of a small test keyboard, starting at 8, two keysyms each unless noted.
enum Code : int {
  codeA = 8,        // a A
  codeKP1 = 9,      // KP_End KP_1
  codeUmlaut = 10,  // adiaeresis, second column empty
  codeNumLock = 11,
  codeCaps = 12,
  codeModeSwitch = 13,
  codeQ = 14,      // q Q, group 2: at @
  codeDigit = 15,  // 1 exclam
  codeShiftLock = 16,
};

// Four keysyms per keycode, so a key's row starts at (code - 8) * 4: codeQ, 14, starts at entry
// 24. The first two columns are group 1, plain and shifted; the other two are group 2.
x11Keymap testKeymap(bool capsLock) {
  x11Keymap map;
  map.minKeycode = 8;
  map.perCode = 4;
  map.syms = {
      0x61,   0x41,   0,    0,     // a A
      0xFF9C, 0xFFB1, 0,    0,     // KP_End KP_1
      0xE4,   0,      0,    0,     // adiaeresis
      0xFF7F, 0,      0,    0,     // Num_Lock
      0xFFE5, 0,      0,    0,     // Caps_Lock
      0xFF7E, 0,      0,    0,     // Mode_switch
      0x71,   0x51,   0x40, 0x40,  // q Q @ @
      0x31,   0x21,   0,    0,     // 1 exclam
      0xFFE6, 0,      0,    0,     // Shift_Lock
  };
  // Shift, Lock, Control, Mod1 .. Mod5, one keycode each.
  const uint8_t lockCode = capsLock ? codeCaps : codeShiftLock;
  // The position gives the bit: codeNumLock at index 4 makes Num Lock 0x10, and codeModeSwitch at
  // index 7 makes Mode_switch 0x80. What Lock does depends on the keysym of its key, Caps_Lock or
  // Shift_Lock.
  const std::vector<uint8_t> modifiers = {0, lockCode, 0, 0, codeNumLock, 0, 0, codeModeSwitch};
  map.setModifiers(modifiers, 1);
  return map;
}

TEST(KeymapTest, ModifierMappingFindsLockNumLockAndModeSwitch) {
  x11Keymap caps = testKeymap(true);
  EXPECT_TRUE(caps.lockIsCaps);
  EXPECT_FALSE(caps.lockIsShift);
  EXPECT_EQ(caps.numLock, kMod2);
  EXPECT_EQ(caps.modeSwitch, kMod5);
  x11Keymap shiftLock = testKeymap(false);
  EXPECT_FALSE(shiftLock.lockIsCaps);
  EXPECT_TRUE(shiftLock.lockIsShift);
  // A fresh mapping clears what an earlier one set.
  caps.setModifiers(std::vector<uint8_t>(8, 0), 1);
  EXPECT_FALSE(caps.lockIsCaps);
  EXPECT_EQ(caps.numLock, 0);
  EXPECT_EQ(caps.modeSwitch, 0);
}

// Caps Lock raises letters only, so 1 stays 1, while Shift Lock acts as Shift and gives exclam. On
// the keypad Num Lock picks the second column, and Shift or Shift Lock turns that back to the
// first. An empty shifted column falls back to the upper case of the first: 0xE4 becomes 0xC4.
TEST(KeymapTest, LookupFollowsTheCoreSelectionRules) {
  struct Case {
    const char* name;
    bool capsLock;
    int code;
    uint32_t state;
    uint32_t want;
  } cases[] = {
      {"plain a", true, codeA, 0, 0x61},
      {"shift a", true, codeA, kShift, 0x41},
      {"caps a", true, codeA, kLock, 0x41},
      {"caps shift a", true, codeA, kLock | kShift, 0x41},
      {"caps 1 stays 1", true, codeDigit, kLock, 0x31},
      {"caps shift 1 is exclam", true, codeDigit, kLock | kShift, 0x21},
      {"shift lock 1 is exclam", false, codeDigit, kLock, 0x21},
      {"num lock keypad", true, codeKP1, kMod2, 0xFFB1},
      {"num lock with shift", true, codeKP1, kMod2 | kShift, 0xFF9C},
      {"num lock with shift lock", false, codeKP1, kMod2 | kLock, 0xFF9C},
      {"keypad without num lock", true, codeKP1, 0, 0xFF9C},
      {"umlaut", true, codeUmlaut, 0, 0xE4},
      {"shift umlaut", true, codeUmlaut, kShift, 0xC4},
      {"mode switch group", true, codeQ, kMod5, 0x40},
      {"mode switch on a key without group 2", true, codeA, kMod5, 0x61},
      {"keycode below the map", true, 7, 0, 0},
      {"keycode above the map", true, 200, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(testKeymap(c.capsLock).lookup(c.code, c.state), c.want);
  }
}

TEST(KeymapTest, SymbolOutsideTheMapIsZero) {
  x11Keymap map = testKeymap(true);
  EXPECT_EQ(map.symbol(codeA, 1), 0x41u);
  // Without a check on the column, index 4 would read the first keysym of the next key, 0xFF9C.
  EXPECT_EQ(map.symbol(codeA, 4), 0u);
  EXPECT_EQ(map.symbol(codeA, -1), 0u);
  EXPECT_EQ(map.symbol(7, 0), 0u);
  EXPECT_EQ(map.symbol(codeShiftLock + 1, 0), 0u);
  EXPECT_EQ(x11Keymap{}.lookup(38, 0), 0u);
}

// 0xD7 and 0xF7 are the multiplication and division signs, which sit among the Latin-1 letters but
// have no case. 0xFF stays too, since its capital lies outside Latin-1.
TEST(KeysymTest, ConvertCase) {
  struct Case {
    uint32_t sym, lower, upper;
  } cases[] = {
      {0x41, 0x61, 0x41},
      {0x7A, 0x7A, 0x5A},
      {0xC0, 0xE0, 0xC0},
      {0xD7, 0xD7, 0xD7},
      {0xF7, 0xF7, 0xF7},
      {0xFE, 0xFE, 0xDE},
      {0xFF, 0xFF, 0xFF},
      {0x1000041, 0x1000061, 0x1000041},
      {0x1000061, 0x1000061, 0x1000041},
      {0x10000E4, 0x10000E4, 0x10000E4},
      {0xFF51, 0xFF51, 0xFF51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "keysym 0x" << c.sym);
    auto [lower, upper] = convertCase(c.sym);
    EXPECT_EQ(lower, c.lower);
    EXPECT_EQ(upper, c.upper);
  }
}

// Latin-1 keysyms equal their code points, and Unicode ones have 0x1000000 added: 0x110FFFF gives
// 0x10FFFF. Keypad digits and operators give text, but KP_End, 0xFF9C, and Return give 0.
TEST(KeysymTest, Rune) {
  struct Case {
    uint32_t sym;
    int32_t want;
  } cases[] = {
      {0x20, ' '},   {0x7E, '~'},      {0x7F, 0},          {0xA0, 0xA0},          {0xFC, 0xFC},
      {0x100, 0},    {0x20AC, 0x20AC}, {0x1000100, 0x100}, {0x110FFFF, 0x10FFFF}, {0xFF80, ' '},
      {0xFFAA, '*'}, {0xFFAB, '+'},    {0xFFAC, ','},      {0xFFAD, '-'},         {0xFFAE, '.'},
      {0xFFAF, '/'}, {0xFFB0, '0'},    {0xFFB9, '9'},      {0xFF9C, 0},           {0xFF0D, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "keysym 0x" << c.sym);
    EXPECT_EQ(keysymRune(c.sym), c.want);
  }
}

// Keypad keys share the name of their main counterpart, so 0xFF51 and 0xFF96 are both KeyLeft.
// KP_1, 0xFFB1, is text and has no name.
TEST(KeysymTest, NamedKeys) {
  struct Case {
    uint32_t sym;
    Key want;
  } cases[] = {
      {0xFF51, KeyLeft},   {0xFF96, KeyLeft},      {0xFF53, KeyRight},    {0xFF98, KeyRight},
      {0xFF52, KeyUp},     {0xFF97, KeyUp},        {0xFF54, KeyDown},     {0xFF99, KeyDown},
      {0xFF50, KeyHome},   {0xFF95, KeyHome},      {0xFF57, KeyEnd},      {0xFF9C, KeyEnd},
      {0xFF55, KeyPageUp}, {0xFF9A, KeyPageUp},    {0xFF56, KeyPageDown}, {0xFF9B, KeyPageDown},
      {0xFF09, KeyTab},    {0xFE20, KeyBackTab},   {0xFF0D, KeyEnter},    {0xFF8D, KeyEnter},
      {0xFF1B, KeyEscape}, {0xFF08, KeyBackspace}, {0xFFFF, KeyDelete},   {0xFF9F, KeyDelete},
      {0xFF63, KeyInsert}, {0xFF9E, KeyInsert},    {0x20, KeySpace},      {0xFFBE, KeyF1},
      {0xFFC9, KeyF12},    {0xFFCA, KeyNone},      {0x61, KeyNone},       {0xFFB1, KeyNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "keysym 0x" << c.sym);
    EXPECT_EQ(keysymKey(c.sym), c.want);
  }
}

TEST(UploadTest, RowsPerRequestFitTheServerLimit) {
  // The limit counts 4-byte units, and 24 bytes go to the PutImage header, leaving 262116. Divided
  // by 4704 that is 55.7, so 55 whole rows fit.
  const int payload = requestPayload(65535);
  EXPECT_EQ(payload, 65535 * 4 - 24);
  EXPECT_EQ(rowsPerRequest(payload, 4704), 55);  // a 1176-pixel row at 32 bits
  EXPECT_EQ(rowsPerRequest(payload, 588), 445);
  EXPECT_EQ(rowsPerRequest(payload, payload), 1);
  // A row larger than the budget still goes one row at a time.
  EXPECT_EQ(rowsPerRequest(payload, payload + 1), 1);
  EXPECT_EQ(rowsPerRequest(requestPayload(4096), 4704), 3);
}

}  // namespace
}  // namespace orvane::ui::native
