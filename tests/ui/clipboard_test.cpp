/*
 * Tests copy and paste through the X CLIPBOARD selection, with client_ as a second X client in the
 * host's place. Copy tests set text on a window and request it with ask() or a hand-made event;
 * paste tests call RequestPaste and look for the clipboard event in a log or through Next. The
 * test body plays both sides in turn, so the order of Sync, Drain and WaitForEvent decides whether
 * a request or answer is there when it is looked for.
 */
#include <xcb/xcb.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ui/native/window.h"
#include "ui/panel/window.h"
#include "window_fixture.h"

namespace orvane::ui::testing {
namespace {

// A string literal cannot be a template argument, but a named array can.
inline constexpr char kClipboardScreen[] = "320x240x24";

class ClipboardTest : public ServerTest<kClipboardScreen> {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it is checked
    // before client_ is used.
    if (IsSkipped() || HasFatalFailure()) return;
    clipboard = client_->Atom("CLIPBOARD");
    utf8 = client_->Atom("UTF8_STRING");
    targets = client_->Atom("TARGETS");
    property = client_->Atom("TEST_SELECTION");
    requestor = client_->CreateParent(200, 200, 5, 5);
  }

  std::unique_ptr<native::Window> openWindow(EventLog* log = nullptr) {
    native::Options options;
    if (log != nullptr) options.Handler = log->handler();
    return OpenChild(parent(), {20, 20}, options);
  }

  // Asks the CLIPBOARD owner for `target` as the host client would, lets
  // `owner` answer, and returns the notify's property (0 when refused).
  uint32_t ask(native::Window& owner, uint32_t target, uint32_t into) {
    // Sync comes before Drain, so that the server has the request before the owner looks for it.
    xcb_convert_selection(client_->Conn(), requestor, clipboard, target, into, XCB_CURRENT_TIME);
    client_->Sync();
    Drain(owner);
    std::vector<uint8_t> got;
    // EXPECT, as gtest's ASSERT macros need a function returning void; the empty check below
    // provides the early exit.
    EXPECT_TRUE(client_->WaitForEvent(XCB_SELECTION_NOTIFY, got));
    if (got.empty()) return 0;
    xcb_selection_notify_event_t notify;
    std::memcpy(&notify, got.data(), sizeof notify);
    EXPECT_EQ(notify.requestor, requestor);
    EXPECT_EQ(notify.target, target);
    return notify.property;
  }

  uint32_t clipboard = 0, utf8 = 0, targets = 0, property = 0, requestor = 0;
};

// "Grüße €" in UTF-8.
const std::string kText =
    "Gr\xC3\xBC\xC3\x9F"
    "e \xE2\x82\xAC";

TEST_F(ClipboardTest, CopiedTextIsServedInEachOfferedForm) {
  auto owner = openWindow();
  ASSERT_NE(owner, nullptr);
  ASSERT_FALSE(owner->SetClipboardText(kText));
  Drain(*owner);  // the server has made it the owner

  ASSERT_EQ(ask(*owner, utf8, property), property);
  XClient::Property value = client_->GetProperty(requestor, property);
  EXPECT_EQ(value.type, utf8);
  EXPECT_EQ(value.format, 8);
  EXPECT_EQ(std::string(value.bytes.begin(), value.bytes.end()), kText);

  // Latin-1: ü and ß fit, the euro sign does not.
  ASSERT_EQ(ask(*owner, XCB_ATOM_STRING, property), property);
  value = client_->GetProperty(requestor, property);
  EXPECT_EQ(value.type, uint32_t(XCB_ATOM_STRING));
  // The literal is split because a hex escape takes every hex digit that follows, and e is one.
  EXPECT_EQ(std::string(value.bytes.begin(), value.bytes.end()),
            "Gr\xFC\xDF"
            "e ?");

  ASSERT_EQ(ask(*owner, targets, property), property);
  value = client_->GetProperty(requestor, property);
  EXPECT_EQ(value.type, uint32_t(XCB_ATOM_ATOM));
  EXPECT_EQ(value.format, 32);
  ASSERT_EQ(value.bytes.size(), 12u);
  uint32_t atoms[3];
  std::memcpy(atoms, value.bytes.data(), 12);
  EXPECT_EQ(atoms[0], targets);
  EXPECT_EQ(atoms[1], utf8);
  EXPECT_EQ(atoms[2], uint32_t(XCB_ATOM_STRING));

  // No property named: the target names the property.
  ASSERT_EQ(ask(*owner, utf8, XCB_NONE), utf8);
  value = client_->GetProperty(requestor, utf8);
  EXPECT_EQ(std::string(value.bytes.begin(), value.bytes.end()), kText);

  // TEXT is not among the three targets listed above, so the request is refused.
  EXPECT_EQ(ask(*owner, client_->Atom("TEXT"), property), uint32_t(XCB_NONE));
}

TEST_F(ClipboardTest, LosingTheSelectionForgetsTheText) {
  auto owner = openWindow();
  ASSERT_NE(owner, nullptr);
  ASSERT_FALSE(owner->SetClipboardText(kText));
  Drain(*owner);  // the server has made it the owner
  // The host client takes the selection over; draining the owner lets it handle the notice that it
  // lost it.
  xcb_set_selection_owner(client_->Conn(), requestor, clipboard, XCB_CURRENT_TIME);
  client_->Sync();
  Drain(*owner);

  // A request that still reaches the window is refused.
  const uint32_t child = client_->Children(client_->Children(client_->Screen().root).back()).at(0);
  // The server now sends CLIPBOARD requests to the new owner, so this one is built by hand and
  // sent straight to the window.
  xcb_selection_request_event_t request{};
  request.response_type = XCB_SELECTION_REQUEST;
  request.owner = child;
  request.requestor = requestor;
  request.selection = clipboard;
  request.target = utf8;
  request.property = property;
  client_->SendEvent(child, &request);
  Drain(*owner);
  std::vector<uint8_t> got;
  ASSERT_TRUE(client_->WaitForEvent(XCB_SELECTION_NOTIFY, got));
  xcb_selection_notify_event_t notify;
  std::memcpy(&notify, got.data(), sizeof notify);
  EXPECT_EQ(notify.property, uint32_t(XCB_NONE));
}

TEST_F(ClipboardTest, PasteBetweenTwoWindows) {
  auto owner = openWindow();
  // Declared before reader, so it is destroyed after the window that was given its handler.
  EventLog log;
  auto reader = openWindow(&log);
  ASSERT_NE(owner, nullptr);
  ASSERT_NE(reader, nullptr);
  ASSERT_FALSE(owner->SetClipboardText(kText));
  Drain(*owner);  // the server has made it the owner
  ASSERT_FALSE(reader->RequestPaste());
  Drain(*reader);
  // The owner has to answer between the reader's two drains: the request goes out before this one,
  // and the last picks up the reply.
  Drain(*owner);
  Drain(*reader);
  std::vector<native::Event> pasted = log.Of(native::EventClipboard);
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_TRUE(pasted[0].Ok);
  EXPECT_EQ(pasted[0].Text, kText);
}

TEST_F(ClipboardTest, PasteFallsBackToLatin1) {
  EventLog log;
  auto reader = openWindow(&log);
  ASSERT_NE(reader, nullptr);
  // The host client owns the clipboard and has Latin-1 text only.
  xcb_set_selection_owner(client_->Conn(), requestor, clipboard, XCB_CURRENT_TIME);
  client_->Sync();
  ASSERT_FALSE(reader->RequestPaste());
  Drain(*reader);

  // Plays the clipboard owner for one request: checks its target, then stores the text or refuses
  // by naming no property. A failed ASSERT in here leaves just the lambda.
  auto answer = [&](uint32_t wantTarget, bool serve) {
    std::vector<uint8_t> got;
    ASSERT_TRUE(client_->WaitForEvent(XCB_SELECTION_REQUEST, got));
    xcb_selection_request_event_t request;
    std::memcpy(&request, got.data(), sizeof request);
    EXPECT_EQ(request.target, wantTarget);
    EXPECT_EQ(request.property, client_->Atom("ORVANE_NATIVE_PASTE"));
    if (serve) {
      const char latin1[] = "caf\xE9";
      xcb_change_property(client_->Conn(), XCB_PROP_MODE_REPLACE, request.requestor,
                          request.property, XCB_ATOM_STRING, 8, 4, latin1);
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = serve ? request.property : XCB_NONE;
    client_->SendEvent(request.requestor, &notify);
  };
  // The refusal makes the reader ask again, this time for STRING; the Drain in between lets it do
  // so. The Latin-1 byte E9 then arrives as UTF-8 C3 A9.
  answer(utf8, false);
  Drain(*reader);
  answer(XCB_ATOM_STRING, true);
  Drain(*reader);
  std::vector<native::Event> pasted = log.Of(native::EventClipboard);
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_TRUE(pasted[0].Ok);
  EXPECT_EQ(pasted[0].Text, "caf\xC3\xA9");
}

TEST_F(ClipboardTest, PasteWithoutOwnerReportsNoText) {
  auto reader = panel::Window::OpenX11(parent(), 20, 20, "Ring Modulator Editor");
  ASSERT_NE(reader, nullptr);
  // With no owner the server itself answers the request with property None, so there is no other
  // window to drain.
  xcb_set_selection_owner(client_->Conn(), XCB_NONE, clipboard, XCB_CURRENT_TIME);
  client_->Sync();
  ASSERT_FALSE(reader->Native().RequestPaste());
  panel::Event event;
  bool found = false;
  // The answer may come after a pass has run out of events, so there are up to five. Leaving both
  // loops at the clipboard event keeps a later Next from overwriting it.
  for (int round = 0; round < 5 && !found; ++round) {
    while (reader->Next(event)) {
      if (event.Kind == panel::Clipboard) {
        found = true;
        break;
      }
    }
  }
  ASSERT_TRUE(found);
  EXPECT_FALSE(event.HasText);
  EXPECT_EQ(event.Text, "");
}

TEST_F(ClipboardTest, PanelReceivesPastedText) {
  auto owner = openWindow();
  ASSERT_NE(owner, nullptr);
  ASSERT_FALSE(owner->SetClipboardText("ring"));
  Drain(*owner);
  auto reader = panel::Window::OpenX11(parent(), 20, 20, "Ring Modulator Editor");
  ASSERT_NE(reader, nullptr);
  ASSERT_FALSE(reader->Native().RequestPaste());
  panel::Event event;
  bool found = false;
  for (int round = 0; round < 5 && !found; ++round) {
    // The owner goes first in each round, as the reader can get its text once the owner has
    // answered.
    Drain(*owner);
    while (reader->Next(event)) {
      if (event.Kind == panel::Clipboard) {
        found = true;
        break;
      }
    }
  }
  ASSERT_TRUE(found);
  EXPECT_TRUE(event.HasText);
  EXPECT_EQ(event.Text, "ring");
}

}  // namespace
}  // namespace orvane::ui::testing
