/*
 * Turns X11 input into window events and checks the result on two kinds of window. NativeInput
 * tests pack an X event into 32 bytes, let the test client send it to the child window, drain the
 * window and compare what its handler logged. The panel tests fake pointer and key input through
 * the client and read the panel's own queue with Next. Anything left over from an earlier step
 * would count towards the next result, so the native fixture empties its log before each delivery.
 */
#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "ui/native/window.h"
#include "ui/panel/window.h"
#include "window_fixture.h"

namespace orvane::ui::testing {
namespace {

// A named array, because a string literal cannot be a template argument.
inline constexpr char kInputScreen[] = "640x480x24";
using InputTest = ServerTest<kInputScreen>;

using Raw = std::array<uint8_t, 32>;

// An X event is 32 bytes and sending one reads all of them, but some xcb structs are shorter: the
// focus event has 12. The zeroed array keeps that read in bounds and the tail zero.
template <class T>
Raw raw(const T& event) {
  static_assert(sizeof(T) <= 32);
  Raw bytes{};
  std::memcpy(bytes.data(), &event, sizeof(T));
  return bytes;
}

// Also builds motion events, which share this layout. In X, state holds the buttons and modifiers
// from just before the event, so a press of button 1 comes with 0 and its release with 0x100.
Raw button(uint8_t type, uint8_t detail, uint32_t window, int16_t x, int16_t y, uint16_t state) {
  xcb_button_press_event_t event{};
  event.response_type = type;
  event.detail = detail;
  event.event = window;
  event.event_x = x;
  event.event_y = y;
  event.state = state;
  event.same_screen = 1;
  return raw(event);
}

Raw crossing(uint8_t type, uint32_t window, int16_t x, int16_t y, uint16_t state) {
  xcb_enter_notify_event_t event{};
  event.response_type = type;
  event.event = window;
  event.event_x = x;
  event.event_y = y;
  event.state = state;
  return raw(event);
}

// Detail tells how the focus moved relative to the window; mode is 0 for a normal change and 1 for
// one made by a grab.
Raw focus(uint8_t type, uint32_t window, uint8_t detail, uint8_t mode) {
  xcb_focus_in_event_t event{};
  event.response_type = type;
  event.event = window;
  event.detail = detail;
  event.mode = mode;
  return raw(event);
}

// The payload is five 32-bit words, hence format 32. Word 0 is the timestamp and stays 0, which
// means CurrentTime; the message number, its detail and its first data word follow.
Raw xembed(uint32_t window, uint32_t embedAtom, uint32_t message, uint32_t detail = 0,
           uint32_t data = 0) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = embedAtom;
  event.data.data32[1] = message;
  event.data.data32[2] = detail;
  event.data.data32[3] = data;
  return raw(event);
}

struct NativeInput : InputTest {
  void SetUp() override {
    InputTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so this one has
    // to stop by itself.
    if (IsSkipped() || HasFatalFailure()) return;
    host = parent();
    native::Options options;
    options.Input = native::InputHover | native::InputKeyboard;
    options.Handler = log.handler();
    window = OpenChild(host, {100, 80}, options);
    ASSERT_NE(window, nullptr);
    child = client_->Children(host).at(0);
    // Opening may produce events of its own; they are taken in and dropped so that tests start
    // from an empty log.
    Drain(*window);
    log.events.clear();
  }
  // Sends `event` to the window and returns what its handler saw.
  std::vector<native::Event> deliver(const Raw& event) {
    // The result is a copy, so a test can keep it across the next call, which clears the log. The
    // drain has to come before the copy, as it is what runs the handler.
    log.events.clear();
    client_->SendEvent(child, event.data());
    Drain(*window);
    return log.events;
  }

  uint32_t host = 0;
  uint32_t child = 0;
  // Declared before the window and so destroyed after it: the window's handler comes from this
  // log.
  EventLog log;
  std::unique_ptr<native::Window> window;
};

// The rows go to one window in table order. The left press stands first, so no earlier press can
// raise its click count above 1.
TEST_F(NativeInput, PointerEvents) {
  using native::Event;
  struct Case {
    const char* name;
    Raw event;
    std::function<void(const Event&)> check;  // null: no event expected
  };
  const uint32_t w = child;
  const Case cases[] = {
      {"left press", button(XCB_BUTTON_PRESS, 1, w, 5, 6, 0),
       [](const Event& e) {
         EXPECT_EQ(e.Kind, native::EventPointerDown);
         EXPECT_EQ(e.Button, native::ButtonLeft);
         EXPECT_EQ(e.X, 5);
         EXPECT_EQ(e.Y, 6);
         EXPECT_EQ(e.Clicks, 1);
         EXPECT_EQ(e.RawButton, 1u);
       }},
      {"middle press", button(XCB_BUTTON_PRESS, 2, w, 1, 1, 0),
       [](const Event& e) { EXPECT_EQ(e.Button, native::ButtonMiddle); }},
      {"right press", button(XCB_BUTTON_PRESS, 3, w, 1, 1, 0),
       [](const Event& e) { EXPECT_EQ(e.Button, native::ButtonRight); }},
      {"button 8", button(XCB_BUTTON_PRESS, 8, w, 1, 1, 0),
       [](const Event& e) { EXPECT_EQ(e.Button, native::ButtonX1); }},
      {"button 9", button(XCB_BUTTON_PRESS, 9, w, 1, 1, 0),
       [](const Event& e) { EXPECT_EQ(e.Button, native::ButtonX2); }},
      {"unknown button still reported", button(XCB_BUTTON_PRESS, 12, w, 1, 1, 0),
       [](const Event& e) {
         // Button 12 has no name here, so it is reported as ButtonNone and its number is kept in
         // RawButton.
         EXPECT_EQ(e.Kind, native::EventPointerDown);
         EXPECT_EQ(e.Button, native::ButtonNone);
         EXPECT_EQ(e.RawButton, 12u);
       }},
      {"left release while held", button(XCB_BUTTON_RELEASE, 1, w, 7, 8, 0x100),
       [](const Event& e) {
         EXPECT_EQ(e.Kind, native::EventPointerUp);
         // 0x100 is the X bit for button 1. State describes the moment before the release, so the
         // button being let go still counts as held.
         EXPECT_EQ(e.Buttons, native::ButtonMaskLeft);
         EXPECT_EQ(e.RawState, 0x100u);
       }},
      {"wheel up", button(XCB_BUTTON_PRESS, 4, w, 3, 4, 0),
       [](const Event& e) {
         // X reports wheel steps as presses of buttons 4 to 7: 4 gives WheelY 1, 5 gives -1, 6
         // gives WheelX -1 and 7 gives 1. The release of button 4 gives no event, or each step
         // would count twice.
         EXPECT_EQ(e.Kind, native::EventWheel);
         EXPECT_EQ(e.WheelY, 1);
         EXPECT_EQ(e.WheelX, 0);
         EXPECT_EQ(e.Clicks, 1);
         EXPECT_EQ(e.RawButton, 4u);
       }},
      {"wheel down", button(XCB_BUTTON_PRESS, 5, w, 3, 4, 0),
       [](const Event& e) { EXPECT_EQ(e.WheelY, -1); }},
      {"wheel left", button(XCB_BUTTON_PRESS, 6, w, 3, 4, 0),
       [](const Event& e) { EXPECT_EQ(e.WheelX, -1); }},
      {"wheel right", button(XCB_BUTTON_PRESS, 7, w, 3, 4, 0),
       [](const Event& e) { EXPECT_EQ(e.WheelX, 1); }},
      {"wheel release", button(XCB_BUTTON_RELEASE, 4, w, 3, 4, 0x800), nullptr},
      {"motion with middle held", button(XCB_MOTION_NOTIFY, 0, w, 9, 10, 0x200),
       [](const Event& e) {
         EXPECT_EQ(e.Kind, native::EventPointerMove);
         EXPECT_EQ(e.Buttons, native::ButtonMaskMiddle);
         EXPECT_EQ(e.X, 9);
         EXPECT_EQ(e.Y, 10);
       }},
      {"motion with every modifier", button(XCB_MOTION_NOTIFY, 0, w, 0, 0, 0x4F | 0x400),
       [](const Event& e) {
         // 0x4F is Shift 0x01, Lock 0x02, Control 0x04, Mod1 0x08 and Mod4 0x40, which become the
         // five modifiers here. 0x400 is button 3 and belongs in Buttons, not in Mods.
         EXPECT_EQ(e.Mods, native::ModShift | native::ModControl | native::ModAlt |
                               native::ModMeta | native::ModCapsLock);
         EXPECT_EQ(e.Buttons, native::ButtonMaskRight);
       }},
      {"enter", crossing(XCB_ENTER_NOTIFY, w, 11, 12, 1),
       [](const Event& e) {
         EXPECT_EQ(e.Kind, native::EventPointerEnter);
         EXPECT_EQ(e.X, 11);
         EXPECT_EQ(e.Mods, native::ModShift);
       }},
      {"leave", crossing(XCB_LEAVE_NOTIFY, w, -1, 12, 0),
       [](const Event& e) {
         EXPECT_EQ(e.Kind, native::EventPointerLeave);
         // Coordinates are signed, since the pointer may already be outside the window when it
         // leaves.
         EXPECT_EQ(e.X, -1);
       }},
      {"another window's press", button(XCB_BUTTON_PRESS, 1, w + 1000, 5, 6, 0), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Event> seen = deliver(c.event);
    // An empty std::function is false. The rows without a check are the wheel release and a press
    // whose event field names another window, w + 1000, although it is sent to this one.
    if (!c.check) {
      EXPECT_TRUE(seen.empty());
      continue;
    }
    ASSERT_EQ(seen.size(), 1u);
    c.check(seen[0]);
  }
}

// Keycodes depend on the server's keyboard, so they are looked up from keysyms: 0x61 is a, 0x63 is
// c, 0xFF51 is Left. The window has to translate back from keycode and state to keysym, rune and
// named key.
TEST_F(NativeInput, KeyEventsUseTheServerKeyboardMap) {
  const int keyA = client_->Keycode(0x61);
  const int keyC = client_->Keycode(0x63);
  const int keyLeft = client_->Keycode(0xFF51);
  ASSERT_NE(keyA, 0);
  ASSERT_NE(keyC, 0);
  ASSERT_NE(keyLeft, 0);
  struct Case {
    const char* name;
    uint8_t type;
    int keycode;
    uint16_t state;
    native::EventKind kind;
    // The keysym after modifiers are applied: Shift turns 0x61 into 0x41.
    uint32_t keysym;
    // Zero where the key gives no text. Control with c keeps the keysym 0x63 but has no rune.
    int32_t rune;
    native::Key key;
    native::Modifiers mods;
  } cases[] = {
      {"a", XCB_KEY_PRESS, keyA, 0, native::EventKeyDown, 0x61, 'a', native::KeyNone, 0},
      {"shift a", XCB_KEY_PRESS, keyA, 1, native::EventKeyDown, 0x41, 'A', native::KeyNone,
       native::ModShift},
      {"control c", XCB_KEY_PRESS, keyC, 4, native::EventKeyDown, 0x63, 0, native::KeyNone,
       native::ModControl},
      {"left", XCB_KEY_PRESS, keyLeft, 0, native::EventKeyDown, 0xFF51, 0, native::KeyLeft, 0},
      {"a released", XCB_KEY_RELEASE, keyA, 0, native::EventKeyUp, 0x61, 'a', native::KeyNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xcb_key_press_event_t key{};
    key.response_type = c.type;
    key.detail = uint8_t(c.keycode);
    key.event = child;
    key.state = c.state;
    key.same_screen = 1;
    std::vector<native::Event> seen = deliver(raw(key));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Kind, c.kind);
    EXPECT_EQ(seen[0].RawKey, c.keysym);
    EXPECT_EQ(seen[0].Rune, c.rune);
    EXPECT_EQ(seen[0].Key, c.key);
    EXPECT_EQ(seen[0].Mods, c.mods);
    EXPECT_EQ(seen[0].RawState, c.state);
    EXPECT_EQ(seen[0].X11Keycode(), uint32_t(c.keycode));
    // Holds even for "shift a", which presses the same keycode as the row before with no release
    // in between.
    EXPECT_FALSE(seen[0].Repeat);
  }
}

// While hover and keyboard input are on, focus changes that involve an inferior, follow the
// pointer or come from a grab are dropped. XEMBED messages 4 and 5 count as focus in and out, and
// message 2, deactivation, also counts as a loss, but message 1, activation, gives nothing.
TEST_F(NativeInput, FocusEventsFollowModeAndDetail) {
  const uint32_t embed = client_->Atom("_XEMBED");
  struct Case {
    const char* name;
    Raw event;
    native::EventKind want;  // EventNone: nothing
  } cases[] = {
      {"focus in", focus(XCB_FOCUS_IN, child, XCB_NOTIFY_DETAIL_NONLINEAR, 0),
       native::EventFocusIn},
      {"focus in from the pointer", focus(XCB_FOCUS_IN, child, XCB_NOTIFY_DETAIL_POINTER, 0),
       native::EventNone},
      {"focus in from an inferior", focus(XCB_FOCUS_IN, child, XCB_NOTIFY_DETAIL_INFERIOR, 0),
       native::EventNone},
      {"focus in during a grab", focus(XCB_FOCUS_IN, child, XCB_NOTIFY_DETAIL_NONLINEAR, 1),
       native::EventNone},
      {"focus out", focus(XCB_FOCUS_OUT, child, XCB_NOTIFY_DETAIL_NONLINEAR, 0),
       native::EventFocusOut},
      {"focus out to an inferior", focus(XCB_FOCUS_OUT, child, XCB_NOTIFY_DETAIL_INFERIOR, 0),
       native::EventNone},
      {"focus out of the pointer", focus(XCB_FOCUS_OUT, child, XCB_NOTIFY_DETAIL_POINTER, 0),
       native::EventNone},
      {"xembed focus in", xembed(child, embed, 4), native::EventFocusIn},
      {"xembed focus out", xembed(child, embed, 5), native::EventFocusOut},
      {"xembed window deactivate", xembed(child, embed, 2), native::EventFocusOut},
      {"xembed window activate", xembed(child, embed, 1), native::EventNone},
      {"other message type", xembed(child, embed + 1, 4), native::EventNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<native::Event> seen = deliver(c.event);
    if (c.want == native::EventNone) {
      EXPECT_TRUE(seen.empty());
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].Kind, c.want);
    }
  }
  // Without hover and keyboard input, gaining focus is not reported; losing it is.
  window->SetInput(0);
  EXPECT_TRUE(deliver(focus(XCB_FOCUS_IN, child, XCB_NOTIFY_DETAIL_NONLINEAR, 0)).empty());
  EXPECT_TRUE(deliver(xembed(child, embed, 4)).empty());
  // The table above expects nothing for this same event; with input off it is reported.
  EXPECT_EQ(deliver(focus(XCB_FOCUS_OUT, child, XCB_NOTIFY_DETAIL_POINTER, 0)).size(), 1u);
}

TEST_F(NativeInput, KeyboardMappingChangesAreFollowed) {
  const xcb_setup_t* setup = xcb_get_setup(client_->Conn());
  const uint8_t code = setup->max_keycode;
  // Read only to learn how many keysyms each keycode has. xcb allocates the reply with malloc, so
  // it is freed here.
  auto* mapping = xcb_get_keyboard_mapping_reply(
      client_->Conn(), xcb_get_keyboard_mapping(client_->Conn(), code, 1), nullptr);
  ASSERT_NE(mapping, nullptr);
  // Zero is NoSymbol, so the columns after the first stay empty.
  std::vector<xcb_keysym_t> syms(mapping->keysyms_per_keycode, 0);
  free(mapping);
  syms[0] = 0x1000101;  // U+0101, a with macron
  xcb_change_keyboard_mapping(client_->Conn(), 1, code, uint8_t(syms.size()), syms.data());
  // The server must have handled the change before the window is drained, or the notification
  // might not be there yet.
  client_->Sync();
  Drain(*window);  // takes in the MappingNotify

  xcb_key_press_event_t key{};
  key.response_type = XCB_KEY_PRESS;
  key.detail = code;
  key.event = child;
  key.same_screen = 1;
  std::vector<native::Event> seen = deliver(raw(key));
  ASSERT_EQ(seen.size(), 1u);
  // A Unicode keysym is 0x1000000 plus the code point, so 0x1000101 gives rune 0x101.
  EXPECT_EQ(seen[0].RawKey, 0x1000101u);
  EXPECT_EQ(seen[0].Rune, 0x101);
  key.state = 1;  // the upper case comes from the case table
  seen = deliver(raw(key));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].RawKey, 0x1000101u);
}

TEST_F(NativeInput, HandlerMayCloseTheWindowDuringPump) {
  native::Options options;
  // The handler holds a reference to this, so it is declared before the window and outlives it.
  int calls = 0;
  options.Handler = [&calls](native::Window& w, const native::Event& event) {
    if (event.Kind != native::EventPointerDown) return false;
    ++calls;
    w.Close();
    return true;
  };
  const uint32_t host2 = parent();
  auto closing = OpenChild(host2, {30, 30}, options);
  ASSERT_NE(closing, nullptr);
  const uint32_t child2 = client_->Children(host2).at(0);
  // All three are sent before the pump, so that presses are still waiting when the first one
  // closes the window.
  for (int i = 0; i < 3; ++i) {
    client_->SendEvent(child2, button(XCB_BUTTON_PRESS, 1, child2, 1, 1, 0).data());
  }
  closing->Pump(100);
  EXPECT_EQ(calls, 1);  // the two presses after the close were not handed out
  EXPECT_TRUE(closing->Closed());
  EXPECT_EQ(closing->Pump(10), 0);
  EXPECT_TRUE(client_->Children(host2).empty());
}

// The test sends no focus event: the unmap alone has to produce exactly one EventFocusOut.
TEST_F(NativeInput, UnmapOfTheWindowIsFocusLoss) {
  xcb_unmap_window(client_->Conn(), child);
  client_->Sync();
  log.events.clear();
  Drain(*window);
  ASSERT_EQ(log.Of(native::EventFocusOut).size(), 1u);
}

TEST_F(NativeInput, FocusGoesThroughTheEmbedderOnceKnown) {
  // No embedder yet: the window takes the focus itself.
  window->Focus();
  client_->Sync();
  Drain(*window);
  auto* focused =
      xcb_get_input_focus_reply(client_->Conn(), xcb_get_input_focus(client_->Conn()), nullptr);
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->focus, child);
  free(focused);

  const uint32_t embed = client_->Atom("_XEMBED");
  // Owned by the test client, so a message sent to this window arrives where WaitForEvent can pick
  // it up.
  const uint32_t embedder = client_->CreateParent(300, 300, 10, 10);
  // Message 0 tells the window that it is embedded, and the data word names the embedder. The
  // handler hears nothing of it.
  EXPECT_TRUE(deliver(xembed(child, embed, 0, 0, embedder)).empty());
  window->Focus();
  std::vector<uint8_t> got;
  ASSERT_TRUE(client_->WaitForEvent(XCB_CLIENT_MESSAGE, got));
  xcb_client_message_event_t message;
  // Copied, because a byte buffer need not be aligned for the struct.
  std::memcpy(&message, got.data(), sizeof message);
  EXPECT_EQ(message.window, embedder);
  EXPECT_EQ(message.type, embed);
  EXPECT_EQ(message.format, 32);
  EXPECT_EQ(message.data.data32[1], 3u);  // XEMBED_REQUEST_FOCUS
}

// Takes panel events until `done` says so (or about a second has passed); with
// no `done`, until the queue is empty.
std::vector<panel::Event> pollPanel(panel::Window& window,
                                    const std::function<bool(const panel::Event&)>& done = {}) {
  // A match ends the call at once and is the last event returned; later ones stay queued for the
  // next call. After a timeout the events so far are returned, so callers must still look for the
  // one they wanted.
  std::vector<panel::Event> events;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  // Without done, one pass over the queue ends the loop. With it, an empty queue is polled again
  // until the deadline, since faked input takes time to arrive.
  do {
    panel::Event event;
    while (window.Next(event)) {
      events.push_back(event);
      if (done && done(event)) return events;
    }
  } while (done && std::chrono::steady_clock::now() < deadline);
  return events;
}

// Returns the first match as a pointer into the vector, so it must not be used after the caller
// assigns new events to that vector.
const panel::Event* find(const std::vector<panel::Event>& events, int kind) {
  for (const auto& event : events) {
    if (event.Kind == kind) return &event;
  }
  return nullptr;
}

TEST_F(InputTest, PanelQueuesRealPointerInput) {
  const uint32_t host = parent();  // at (10, 20) of the root
  auto panel = panel::Window::OpenX11(host, 147, 129, "Ring Modulator Editor");
  ASSERT_NE(panel, nullptr);
  // Has to come before the faked motion, which the test expects to find in the queue.
  panel->WatchInput();
  pollPanel(*panel);

  // Root position (40, 60) is (30, 40) inside the panel.
  client_->FakeMotion(10 + 30, 20 + 40);
  auto events = pollPanel(*panel, [](const panel::Event& e) { return e.Kind == panel::Motion; });
  const panel::Event* motion = find(events, panel::Motion);
  ASSERT_NE(motion, nullptr);
  EXPECT_EQ(motion->X, 30);
  EXPECT_EQ(motion->Y, 40);
  EXPECT_EQ(motion->Button, 0);
  EXPECT_NE(find(events, panel::Enter), nullptr);

  client_->FakeButton(1, true);
  client_->FakeMotion(10 + 35, 20 + 45);
  client_->FakeButton(1, false);
  events = pollPanel(*panel, [](const panel::Event& e) { return e.Kind == panel::Release; });
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0].Kind, panel::Press);
  EXPECT_EQ(events[0].Button, 1);
  // The press came before the move to (35, 45), so it carries the old position.
  EXPECT_EQ(events[0].X, 30);
  EXPECT_EQ(events[0].Y, 40);
  // State is from before the event: no button is down yet at the press, while the release further
  // on still has the 0x100 bit.
  EXPECT_EQ(events[0].Modifiers, 0u);
  EXPECT_EQ(events[1].Kind, panel::Motion);
  EXPECT_EQ(events[1].X, 35);
  EXPECT_EQ(events[1].Modifiers & 0x100, 0x100u);  // left button held
  const panel::Event* release = find(events, panel::Release);
  ASSERT_NE(release, nullptr);
  EXPECT_EQ(release->Button, 1);
  EXPECT_EQ(release->Modifiers & 0x100, 0x100u);

  // A wheel step is a press and a release of button 4; the X release makes no event.
  client_->FakeButton(4, true);
  client_->FakeButton(4, false);
  // The X release surfaces as a NoEvent, for which Next still returns true. Waiting for it shows
  // that the release was read and is not merely late.
  events = pollPanel(*panel, [](const panel::Event& e) { return e.Kind == panel::NoEvent; });
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Kind, panel::Press);
  EXPECT_EQ(events[0].Button, 4);
  EXPECT_EQ(events[0].X, 35);
  EXPECT_EQ(events[1].Kind, panel::Release);
  EXPECT_EQ(events[1].Button, 4);
  EXPECT_EQ(events[2].Kind, panel::NoEvent);
  EXPECT_EQ(events[2].X, 0);
  EXPECT_EQ(events[2].Button, 0);

  // Idle: no event, at once.
  panel::Event idle;
  // A stale value that Next must overwrite: it resets the event even when it returns false.
  idle.Kind = 99;
  EXPECT_FALSE(panel->Next(idle));
  EXPECT_EQ(idle.Kind, 0);
}

TEST_F(InputTest, PanelQueuesKeysWithKeysymAndModifiers) {
  const uint32_t host = parent();
  auto panel = panel::Window::OpenX11(host, 147, 129, "Ring Modulator Editor");
  ASSERT_NE(panel, nullptr);
  panel->WatchInput();
  client_->FakeMotion(10 + 20, 20 + 20);
  panel->Focus();
  // Keys go to the window with the focus, so none is faked until the panel has reported it.
  auto events = pollPanel(*panel, [](const panel::Event& e) { return e.Kind == panel::FocusIn; });
  ASSERT_NE(find(events, panel::FocusIn), nullptr);

  const int shift = client_->Keycode(0xFFE1);
  const int keyA = client_->Keycode(0x61);
  ASSERT_NE(shift, 0);
  ASSERT_NE(keyA, 0);
  // Shift goes down first and comes up last, so the a between them is seen as A.
  client_->FakeKey(shift, true);
  client_->FakeKey(keyA, true);
  client_->FakeKey(keyA, false);
  client_->FakeKey(shift, false);
  events = pollPanel(*panel);
  std::vector<panel::Event> keys;
  int others = 0;
  // Of the four key actions, the two presses must come out as KeyDown and the two releases as
  // NoEvent, none as KeyUp.
  for (const auto& event : events) {
    if (event.Kind == panel::KeyDown) keys.push_back(event);
    if (event.Kind == panel::NoEvent) ++others;
    EXPECT_NE(event.Kind, panel::KeyUp);
  }
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].Key, 0xFFE1u);  // Shift_L
  EXPECT_EQ(keys[1].Key, 0x41u);    // A
  EXPECT_EQ(keys[1].Modifiers & 1, 1u);
  EXPECT_EQ(keys[1].Keycode, 0u);
  EXPECT_GE(others, 2);  // at least the two releases

  // With physical keys, releases are reported and key events carry keycodes.
  panel->SetPhysicalKeys(true);
  client_->FakeKey(keyA, true);
  client_->FakeKey(keyA, false);
  events = pollPanel(*panel, [](const panel::Event& e) { return e.Kind == panel::KeyUp; });
  const panel::Event* up = find(events, panel::KeyUp);
  ASSERT_NE(up, nullptr);
  // Shift was let go earlier, so the same key now gives the lower-case keysym.
  EXPECT_EQ(up->Key, 0x61u);
  EXPECT_EQ(up->Keycode, uint32_t(keyA));
}

TEST_F(InputTest, PanelReportsDestroyAndClosesCleanly) {
  const uint32_t host = parent();
  auto panel = panel::Window::OpenX11(host, 60, 40, "Ring Modulator Editor");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->Alive());
  std::vector<uint8_t> frame(60 * 40 * 4, 0x80);
  panel->Draw(frame);
  EXPECT_TRUE(panel->Resize(80, 50));
  EXPECT_EQ(panel->Width(), 80);
  // A zero width is refused and the earlier size stays in force.
  EXPECT_FALSE(panel->Resize(0, 50));
  EXPECT_EQ(panel->Width(), 80);

  // Destroying an X window destroys its children too, so the panel loses its window without having
  // closed it.
  client_->Destroy(host);
  EXPECT_FALSE(panel->Alive());
  auto events = pollPanel(*panel, [](const panel::Event& e) { return e.Kind == panel::Destroy; });
  ASSERT_NE(find(events, panel::Destroy), nullptr);
  panel->Close();
  // Closing twice is allowed, and so are the calls below on a closed panel: they return false or
  // do nothing.
  panel->Close();
  panel::Event event;
  EXPECT_FALSE(panel->Next(event));
  EXPECT_FALSE(panel->Resize(10, 10));
  EXPECT_FALSE(panel->Alive());
  EXPECT_FALSE(panel->Capture());
  panel->Focus();
  panel->EndCapture();
  panel->Draw(frame);
}

TEST_F(InputTest, PanelDrawsOnlyWholeFrames) {
  const uint32_t host = parent();
  auto panel = panel::Window::OpenX11(host, 16, 8, "Ring Modulator Editor");
  ASSERT_NE(panel, nullptr);
  const uint32_t child = client_->Children(host).at(0);
  // Takes in pending events, then reads the picture back. Byte 2 of the first pixel is its red
  // part, as the image holds blue first; -1 means no image came and matches neither expected
  // value.
  auto shownRed = [&] {
    panel::Event event;
    while (panel->Next(event)) {
    }
    std::vector<uint8_t> shown = client_->GetImage(child, 16, 8, nullptr);
    return shown.empty() ? -1 : int(shown[2]);
  };
  std::vector<uint8_t> red(16 * 8 * 4, 0);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 0xC0;
  // 511 of the 512 bytes that 16 × 8 pixels need. The short frame must be dropped whole, not drawn
  // as far as it goes.
  panel->Draw(std::span<const uint8_t>(red).first(red.size() - 1));
  EXPECT_EQ(shownRed(), 0);  // still the black background
  panel->Draw(red);
  EXPECT_EQ(shownRed(), 0xC0);
}

}  // namespace
}  // namespace orvane::ui::testing
