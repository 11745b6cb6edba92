// The dial's wheel, keys and typed values, against a scripted panel: what the host hears, in
// which gestures, and what the picture shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "ringmod/editor/dial.h"
#include "ringmod/editor/ring_field.h"
#include "ringmod/editor/ring_keys.h"

namespace orvane::ringmod {
namespace {

using testing::EditorTest;
using ::testing::ElementsAre;
using testing::KeyEvent;
using testing::PlainEvent;
using testing::PointerEvent;
using ui::panel::Press;

// X keysyms and state bits.
constexpr uint64_t xUp = 0xff52, xDown = 0xff54, xLeft = 0xff51, xRight = 0xff53;
constexpr uint64_t xPageUp = 0xff55, xPageDown = 0xff56, xHome = 0xff50, xEnd = 0xff57;
constexpr uint64_t xReturn = 0xff0d, xEscape = 0xff1b, xBackSpace = 0xff08, xDelete = 0xffff;
constexpr uint32_t xShift = 1, xControl = 4;

// The plain value, as a 32-bit float, `steps` dial positions away from `hz`.
double stepped(double hz, double steps) {
  // Hz() also passes through a 32-bit float, so the same rounding here lets tests compare with
  // EXPECT_DOUBLE_EQ. For several steps the calls are nested, which repeats the rounding after
  // each step.
  return static_cast<float>(dialValue(dialPosition(hz) + steps));
}

// Starts each test with an attached editor at 10 Hz. Tests that loop over cases call Make and
// Attach again, which replaces the view, the script and the call log.
class InputTest : public EditorTest {
 protected:
  void SetUp() override {
    Make();
    Attach();
  }
  // The plain value each perform the host heard stands for.
  std::vector<std::string> Kinds() const {
    // Keeps the first word of each logged call, so "perform 0 0.5" becomes "perform" and a test
    // can check the order of calls without their values.
    std::vector<std::string> kinds;
    for (const std::string& call : link.calls) kinds.push_back(call.substr(0, call.find(' ')));
    return kinds;
  }
  // Lets timer ticks pass without input, which is how a wheel burst runs out.
  void Quiet(int ticks) {
    for (int i = 0; i < ticks; ++i) Tick();
  }
  void DoubleClickReadout() {
    // Two presses on the readout within one tick count as a double click and open the text field
    // with its whole text selected, so whatever is typed next replaces it.
    Tick({PointerEvent(Press, 72, 102, 1), PointerEvent(Press, 72, 102, 1)});
  }
  void Type(std::string_view text) {
    // For these ASCII characters the X keysym equals the character code. The text is queued whole
    // and read in one tick, which handles at most 128 events.
    for (char c : text) script->events.push_back(KeyEvent(static_cast<unsigned char>(c)));
    RunTick();
  }
  // How many pixels of the readout's place are mostly red.
  int RedPixels() const {
    int red = 0;
    for (int y = 96; y < 108; ++y) {
      for (int x = 19; x < 128; ++x) {
        // The row length of 147 is the window's width at scale 1, so this count is valid at that
        // scale only.
        const uint8_t* p = script->drawn.data() + (size_t(y) * 147 + x) * 4;
        if (p[0] > 150 && p[1] < 100 && p[2] < 100) ++red;
      }
    }
    return red;
  }
};

TEST_F(InputTest, AWheelBurstIsOneGestureThatEndsAfterAQuietTime) {
  Tick({PointerEvent(Press, 72, 64, 4), PointerEvent(Press, 72, 64, 4)});
  Tick({PointerEvent(Press, 72, 64, 4)});
  EXPECT_THAT(Kinds(), ElementsAre("begin", "perform", "perform", "perform"));
  EXPECT_DOUBLE_EQ(Hz(), stepped(stepped(stepped(10, wheelStep), wheelStep), wheelStep));
  // The burst stays open for one tick less than wheelQuietTicks; the single quiet tick after that
  // closes it.
  Quiet(wheelQuietTicks - 1);
  EXPECT_EQ(link.calls.size(), 4u) << "still within the burst";
  Quiet(1);
  EXPECT_EQ(link.calls.back(), "end 0");
  Quiet(wheelQuietTicks * 2);
  // A begin, three performs and one end: long silence afterwards must not send a second end.
  EXPECT_EQ(link.calls.size(), 5u) << "one end only";
}

TEST_F(InputTest, WheelStepsDirectionAndWhereItCounts) {
  struct Case {
    const char* name;
    int x, y, button;
    uint32_t modifiers;
    double expected;
  };
  // Buttons 4 and 5 are the wheel's up and down. An expected value of 10 marks the cases where the
  // wheel has no effect, and for those the loop also wants an empty call log.
  const Case cases[] = {
      {"up", 72, 64, 4, 0, stepped(10, wheelStep)},
      {"down", 72, 64, 5, 0, stepped(10, -wheelStep)},
      {"up with Shift", 72, 64, 4, xShift, stepped(10, wheelFineStep)},
      {"beside the dial", 20, 64, 4, 0, 10},
      {"over the readout", 72, 102, 4, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    Attach();
    // X reports a wheel notch as a press and a release. Only the press may turn the dial; a step
    // on the release as well would double the change.
    Tick({PointerEvent(Press, c.x, c.y, c.button, c.modifiers),
          PointerEvent(ui::panel::Release, c.x, c.y, c.button, c.modifiers)});
    EXPECT_DOUBLE_EQ(Hz(), c.expected);
    EXPECT_EQ(link.calls.empty(), c.expected == 10);
  }
}

TEST_F(InputTest, AnotherGestureOrClosingEndsAWheelBurstFirst) {
  Tick({PointerEvent(Press, 72, 64, 4), KeyEvent(xUp)});
  // The burst's end has to come before the key's begin, since both edit the same parameter and the
  // edits must not overlap.
  EXPECT_THAT(Kinds(), ElementsAre("begin", "perform", "end", "begin", "perform", "end"));

  link.calls.clear();
  Tick({PointerEvent(Press, 72, 64, 4), PointerEvent(Press, 72, 64, 1)});
  // The press closes the burst but opens no edit, because a drag sends its begin with the first
  // motion.
  EXPECT_THAT(Kinds(), ElementsAre("begin", "perform", "end"));
  Tick({PointerEvent(ui::panel::Release, 72, 64, 1)});

  link.calls.clear();
  // Two notches in one host call make a single perform.
  EXPECT_TRUE(view->OnWheel(-2));
  EXPECT_THAT(Kinds(), ElementsAre("begin", "perform"));
  view->Remove();
  // Closing does not wait for the quiet ticks, since no timer is left to count them.
  EXPECT_THAT(Kinds(), ElementsAre("begin", "perform", "end"));
}

TEST_F(InputTest, KeysMoveTheDialEachInAGestureOfItsOwn) {
  struct Case {
    const char* name;
    uint64_t keysym;
    int16_t hostCode;
    double expected;
  };
  const Case cases[] = {
      {"Up", xUp, 12, stepped(10, keyStep)},
      {"Down", xDown, 14, stepped(10, -keyStep)},
      {"Page Up", xPageUp, 15, stepped(10, pageStep)},
      {"Page Down", xPageDown, 16, stepped(10, -pageStep)},
      {"Home", xHome, 10, 0.01f},
      {"End", xEnd, 9, 1000},
  };
  for (const Case& c : cases) {
    // Each key is tried as an X keysym in the event queue and as the host's key code, and both
    // have to end at the same value. The host's call acts at once, without a tick.
    for (const bool fromHost : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fromHost ? " from the host" : " from X"));
      Make();
      Attach();
      if (fromHost) {
        EXPECT_TRUE(view->OnKey({0, c.hostCode, 0}, true));
        // The key's release is reported as not handled and adds no call, so one keystroke makes
        // one step.
        EXPECT_FALSE(view->OnKey({0, c.hostCode, 0}, false));
      } else {
        Tick({KeyEvent(c.keysym)});
      }
      EXPECT_DOUBLE_EQ(Hz(), c.expected);
      EXPECT_THAT(Kinds(), ElementsAre("begin", "perform", "end"));
    }
  }
}

TEST_F(InputTest, HostKeysAreIgnoredWhileTheWindowHasTheKeyboard) {
  Tick({PlainEvent(ui::panel::FocusIn)});
  // With the focus in the window, keys arrive as X events. Refusing the host's copy keeps one
  // keystroke from moving the dial twice.
  EXPECT_FALSE(view->OnKey({0, 12, 0}, true));
  EXPECT_TRUE(link.calls.empty());
}

TEST_F(InputTest, TypedValuesCommitThroughTheParserInOneGesture) {
  struct Case {
    const char* typed;
    double expected;
  };
  // Values above the range's 1000 Hz are clamped into it.
  const Case cases[] = {{"440", 440},    {"440 Hz", 440}, {"0.5 kHz", 500},
                        {"500 hz", 500}, {"0.5", 0.5},    {"1.5 kHz", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Make();
    Attach();
    DoubleClickReadout();
    EXPECT_EQ(script->focusCalls, 1) << "the field asks for the keyboard";
    Type(c.typed);
    // Typing changes only the field's text; the host hears nothing until Return commits it.
    EXPECT_TRUE(link.calls.empty());
    Tick({KeyEvent(xReturn)});
    EXPECT_DOUBLE_EQ(Hz(), static_cast<float>(c.expected));
    EXPECT_THAT(Kinds(), ElementsAre("begin", "perform", "end"));
  }
}

TEST_F(InputTest, RefusedTextChangesNothingAndTurnsTheFieldRedUntilTheNextKey) {
  DoubleClickReadout();
  Type("abc");
  // Shows that the readout's place has no red while typing, so the red counted after Return comes
  // from the refusal.
  EXPECT_EQ(RedPixels(), 0);
  Tick({KeyEvent(xReturn)});
  EXPECT_TRUE(link.calls.empty());
  EXPECT_DOUBLE_EQ(Hz(), 10);
  EXPECT_GT(RedPixels(), 20);
  Tick({KeyEvent(xBackSpace)});
  EXPECT_EQ(RedPixels(), 0);
  // The field is still open: a good text now commits.
  Tick({KeyEvent('a', xControl)});
  Type("20");
  Tick({KeyEvent(xReturn)});
  EXPECT_DOUBLE_EQ(Hz(), 20);
}

TEST_F(InputTest, EscapeFocusLossAndAPressBesideTheFieldCancel) {
  const std::vector<std::vector<ui::panel::Event>> cancels = {
      {KeyEvent(xEscape)}, {PlainEvent(ui::panel::Blur)}, {PointerEvent(Press, 5, 5, 1)}};
  for (const auto& cancel : cancels) {
    Make();
    Attach();
    // Taken before the field opens, so that the comparison after the cancel can demand the same
    // picture byte for byte.
    const std::vector<uint8_t> before = script->drawn;
    DoubleClickReadout();
    Type("440");
    EXPECT_NE(script->drawn, before) << "the field shows";
    for (const auto& event : cancel) script->events.push_back(event);
    RunTick();
    // If the field were still open, this key would change its text and the picture below would
    // differ.
    Type("5");
    EXPECT_TRUE(link.calls.empty());
    EXPECT_DOUBLE_EQ(Hz(), 10);
    EXPECT_EQ(script->drawn, before) << "the readout is back";
  }
  // The host's focus loss too.
  DoubleClickReadout();
  view->OnFocus(false);
  // Return would commit the 5 if the field had survived the loss of focus.
  Tick({KeyEvent('5'), KeyEvent(xReturn)});
  EXPECT_DOUBLE_EQ(Hz(), 10);
}

TEST_F(InputTest, TheFieldTakesTheHostsKeysAndTheClipboard) {
  DoubleClickReadout();
  // Typed through the host's key calls: "12", Left, "3" -> "132".
  for (const editor::EditorKey key : {editor::EditorKey{'1', 0, 0}, editor::EditorKey{'2', 0, 0},
                                      editor::EditorKey{0, 11, 0}, editor::EditorKey{'3', 0, 0}}) {
    EXPECT_TRUE(view->OnKey(key, true));
  }
  // Select all and copy, cut, then paste it back twice.
  Tick({KeyEvent('a', xControl), KeyEvent('c', xControl)});
  // The first digit replaced the selected "10 Hz", and Left put the caret between 1 and 2 before
  // the 3 was typed.
  EXPECT_EQ(script->clipboard, "132");
  // The cut takes the whole text, as it is still selected from Ctrl-A, and leaves the field empty.
  // Ctrl-V only asks for the clipboard; the text comes later as an event of its own.
  Tick({KeyEvent('x', xControl), KeyEvent('v', xControl)});
  EXPECT_EQ(script->pasteRequests, 1);
  ui::panel::Event paste = PlainEvent(ui::panel::Clipboard);
  // The line break is dropped on insertion, so the field reads "132" again.
  paste.Text = "13\n2";
  paste.HasText = true;
  Tick({paste, KeyEvent(xReturn)});
  EXPECT_DOUBLE_EQ(Hz(), 132);
}

TEST(RingKeysTest, KeypadAndModifiers) {
  struct Case {
    uint64_t keysym;
    uint32_t state;
    ringKey key;
    char character;
    bool shift, control;
  };
  // Keypad keys have keysyms of their own and must give the same result as the main keys. A
  // character key keeps its character beside the control flag, which is how Ctrl-V is recognized.
  const Case cases[] = {
      {0xff97, 0, ringKey::Up, 0, false, false},           // keypad Up
      {0xff9b, 0, ringKey::PageDown, 0, false, false},     // keypad Page Down
      {0xff8d, 0, ringKey::Enter, 0, false, false},        // keypad Enter
      {0xffb4, 0, ringKey::Character, '4', false, false},  // keypad 4
      {0xffae, 0, ringKey::Character, '.', false, false},  // keypad point
      {'v', xControl, ringKey::Character, 'v', false, true},
      {xLeft, xShift, ringKey::Left, 0, true, false},
      {0xffe1, 0, ringKey::None, 0, false, false},  // Shift itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keysym);
    const ringKeyPress press = ringXKey(c.keysym, c.state);
    EXPECT_EQ(press.key, c.key);
    EXPECT_EQ(press.character, c.character);
    EXPECT_EQ(press.shift, c.shift);
    EXPECT_EQ(press.control, c.control);
  }
  // The host's Ctrl (its command bit) and a character without a key code.
  const ringKeyPress paste = ringHostKey({'v', 0, 1 << 2});
  EXPECT_EQ(paste.key, ringKey::Character);
  EXPECT_TRUE(paste.control);
  // A code without a meaning here gives None rather than a character.
  EXPECT_EQ(ringHostKey({0, 99, 0}).key, ringKey::None);
}

TEST(RingFieldTest, EditingKeys) {
  struct Case {
    const char* name;
    std::vector<ringKeyPress> keys;
    std::string text;
    // The selection lies between anchor and caret, and equal values mean that nothing is selected.
    // Shift-Left twice from the end moves the caret to 3 and leaves the anchor at 5, which selects
    // "Hz".
    size_t caret, anchor;
  };
  auto ch = [](char c, bool control = false) {
    return ringKeyPress{ringKey::Character, c, false, control};
  };
  auto key = [](ringKey k, bool shift = false) { return ringKeyPress{k, 0, shift, false}; };
  const Case cases[] = {
      {"opens all selected", {}, "10 Hz", 5, 0},
      {"typing replaces the selection", {ch('4'), ch('4')}, "44", 2, 2},
      {"Left collapses to the selection's start", {key(ringKey::Left)}, "10 Hz", 0, 0},
      {"Right collapses to its end", {key(ringKey::Right)}, "10 Hz", 5, 5},
      {"Backspace removes the selection", {key(ringKey::Backspace)}, "", 0, 0},
      {"Home, Delete", {key(ringKey::Home), key(ringKey::Delete)}, "0 Hz", 0, 0},
      {"End, Backspace twice",
       {key(ringKey::End), key(ringKey::Backspace), key(ringKey::Backspace)},
       "10 ",
       3,
       3},
      {"Shift-Left extends",
       {key(ringKey::End), key(ringKey::Left, true), key(ringKey::Left, true)},
       "10 Hz",
       3,
       5},
      {"Ctrl-A after a move selects all", {key(ringKey::Home), ch('a', true)}, "10 Hz", 5, 0},
      {"Delete at the end does nothing", {key(ringKey::End), key(ringKey::Delete)}, "10 Hz", 5, 5},
      {"Backspace at the start does nothing",
       {key(ringKey::Home), key(ringKey::Backspace)},
       "10 Hz",
       0,
       0},
      {"Left at the start stays", {key(ringKey::Home), key(ringKey::Left)}, "10 Hz", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ringField field;
    field.open("10 Hz");
    // Edit returns true even when the key changes nothing, as with Backspace at the start: the
    // field has still taken the key.
    for (const ringKeyPress& press : c.keys) EXPECT_TRUE(field.edit(press));
    EXPECT_EQ(field.text(), c.text);
    EXPECT_EQ(field.caret(), c.caret);
    EXPECT_EQ(field.anchor(), c.anchor);
  }
  ringField field;
  field.open("");
  // Return and unknown Ctrl combinations are not editing keys, so the field declines them and its
  // owner decides what they do.
  EXPECT_FALSE(field.edit(key(ringKey::Enter)));
  EXPECT_FALSE(field.edit(ch('z', true)));
  // Forty digits inserted in one go are cut to the limit rather than refused as a whole.
  field.insert(std::string(40, '9'));
  EXPECT_EQ(field.text().size(), ringFieldMaxBytes) << "the text has a limit";
}

}  // namespace
}  // namespace orvane::ringmod
