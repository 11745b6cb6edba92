// The harness's host side of an editor on its own: the XEmbed embedder window against plain X
// clients and a panel window, the run loop on the real clock, and PNG files.
#include "host_window.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "live_run_loop.h"
#include "png_file.h"
#include "ui/panel/window.h"
#include "vst3/iids.h"
#include "x_server_fixture.h"

namespace orvane::host::testing {
namespace {

// XEmbed message codes, carried in the second data word of an _XEMBED client message.
constexpr uint32_t kEmbeddedNotify = 0;
constexpr uint32_t kRequestFocus = 3;
constexpr uint32_t kFocusIn = 4;

// Plays the plug-in's side through client_, while HostWindow is the embedder under test. The
// helpers sync the client after their requests; the tests then call the host's Sync before they
// look at its state.
class HostWindowTest : public XServerTest {
 protected:
  // A helper that returns a value cannot use ASSERT, so a failed open comes back as null and each
  // test must check for it.
  std::unique_ptr<HostWindow> open(int width = 200, int height = 150) {
    auto [window, err] = HostWindow::Open(width, height, "host window test");
    EXPECT_FALSE(err) << err.Message();
    // A structured binding is not moved implicitly on return, and a unique_ptr cannot be copied.
    return std::move(window);
  }

  // An unmapped child of `parent`, made by the test's client as a plug-in makes its window.
  uint32_t makeChild(uint32_t parent, int width, int height) {
    xcb_connection_t* conn = client_->Conn();
    const uint32_t id = xcb_generate_id(conn);
    const uint32_t values[] = {client_->Screen().white_pixel};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, id, parent, 0, 0, uint16_t(width),
                      uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL, values);
    client_->Sync();
    return id;
  }

  // The property is two 32-bit words, the protocol version (0) and the flags, and its type is the
  // same atom as its name. Bit 0 of the flags asks the embedder to map the window.
  void setEmbedInfo(uint32_t window, uint32_t flags) {
    const uint32_t atom = client_->Atom("_XEMBED_INFO");
    const uint32_t words[] = {0, flags};
    xcb_change_property(client_->Conn(), XCB_PROP_MODE_REPLACE, window, atom, atom, 32, 2, words);
    client_->Sync();
  }

  // The next _XEMBED message to the client's windows whose message word is `message`, within
  // about a second.
  bool waitForEmbed(uint32_t message, std::vector<uint32_t>& words) {
    // Client messages that do not match are consumed and lost, so a test must wait for messages in
    // the order in which they are sent.
    const uint32_t embed = client_->Atom("_XEMBED");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline) {
      std::vector<uint8_t> event;
      if (!client_->WaitForEvent(XCB_CLIENT_MESSAGE, event)) continue;
      const auto* message32 = reinterpret_cast<const xcb_client_message_event_t*>(event.data());
      // In data32, word 0 is the time, word 1 the message, word 2 the detail, and words 3 and 4
      // the message's own data.
      if (message32->type != embed || message32->data.data32[1] != message) continue;
      words.assign(message32->data.data32, message32->data.data32 + 5);
      return true;
    }
    return false;
  }
};

TEST_F(HostWindowTest, MapsTheChildOnlyWhenItsEmbedInfoSaysMapped) {
  struct Case {
    const char* name;
    bool setInfo;
    uint32_t flags;
    bool mapped;
  } cases[] = {
      {"no _XEMBED_INFO", false, 0, false},
      {"flags 0", true, 0, false},
      {"flags 1 (mapped)", true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case, so that no child or flag carries over from the one before.
    auto host = open();
    ASSERT_TRUE(host);
    const uint32_t child = makeChild(host->Id(), 80, 60);
    if (c.setInfo) setEmbedInfo(child, c.flags);
    host->Sync();
    host->Sync();  // the MapNotify of the host's own map request
    EXPECT_EQ(host->Client(), child);
    EXPECT_EQ(host->ClientHasEmbedInfo(), c.setInfo);
    EXPECT_EQ(host->ClientEmbedFlags(), c.flags);
    EXPECT_EQ(host->ClientMapped(), c.mapped);
  }
}

TEST_F(HostWindowTest, FollowsChangesOfTheMappedFlagAndForgetsADestroyedChild) {
  auto host = open();
  ASSERT_TRUE(host);
  const uint32_t child = makeChild(host->Id(), 80, 60);
  // The second 1 shows that a child can be mapped again after it was unmapped, not just once.
  for (uint32_t flags : {1u, 0u, 1u}) {
    SCOPED_TRACE(flags);
    setEmbedInfo(child, flags);
    host->Sync();
    host->Sync();
    EXPECT_EQ(host->ClientMapped(), flags == 1);
  }
  // The child goes away without any XEmbed message, so the host has to notice the destruction
  // itself.
  client_->Destroy(child);
  host->Sync();
  EXPECT_EQ(host->Client(), 0u);
  EXPECT_FALSE(host->ClientMapped());
}

TEST_F(HostWindowTest, TellsTheChildItsEmbedderAndGivesItTheFocusOnRequest) {
  auto host = open();
  ASSERT_TRUE(host);
  const uint32_t child = makeChild(host->Id(), 80, 60);
  setEmbedInfo(child, 1);
  host->Sync();
  host->Sync();
  std::vector<uint32_t> words;
  ASSERT_TRUE(waitForEmbed(kEmbeddedNotify, words));
  EXPECT_EQ(words[3], host->Id());  // the embedder
  EXPECT_EQ(words[4], 0u);          // protocol version

  // Zero-initialised, so time, detail and both data words are 0; only the message word is set.
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = host->Id();
  request.type = client_->Atom("_XEMBED");
  request.data.data32[1] = kRequestFocus;
  client_->SendEvent(host->Id(), &request);
  host->Sync();
  EXPECT_EQ(host->FocusRequests(), 1);
  ASSERT_TRUE(waitForEmbed(kFocusIn, words));
  // The message alone does not prove a focus change, so the server is asked which window really
  // has the input focus.
  xcb_get_input_focus_reply_t* focus =
      xcb_get_input_focus_reply(client_->Conn(), xcb_get_input_focus(client_->Conn()), nullptr);
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->focus, child);
  // xcb replies are allocated with malloc and belong to the caller.
  std::free(focus);
}

TEST_F(HostWindowTest, CapturesThePixelsOfAnEmbeddedPanel) {
  auto host = open();
  ASSERT_TRUE(host);
  const int width = 64, height = 48;
  auto panel = ui::panel::Window::OpenX11(host->Id(), width, height, "capture");
  ASSERT_TRUE(panel);
  // Four bytes per pixel, rows from the top without padding: pixel (10, 3) starts at (3 * 64 + 10)
  // * 4 = 808.
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
      // Red follows x up to 63 * 4 = 252 and green follows y up to 47 * 5 = 235, so neither wraps.
      // Blue alternates from pixel to pixel. A shifted picture, swapped axes or swapped channels
      // would therefore differ from the original.
      p[0] = uint8_t(x * 4);
      p[1] = uint8_t(y * 5);
      p[2] = uint8_t((x + y) & 1 ? 0xC0 : 0x20);
      p[3] = 255;
    }
  }
  panel->Draw(rgba);
  ASSERT_TRUE(panel->Alive());  // a round trip: the picture reached the server
  auto [image, err] = host->Capture();
  ASSERT_FALSE(err) << err.Message();
  EXPECT_NE(host->Client(), 0u);
  EXPECT_EQ(image.width, width);
  EXPECT_EQ(image.height, height);
  EXPECT_EQ(image.rgba, rgba);
}

TEST_F(HostWindowTest, AsksToCloseOnWmDeleteWindowAndFollowsItsOwnResize) {
  auto host = open();
  ASSERT_TRUE(host);
  EXPECT_FALSE(host->CloseRequested());
  // The returned error converts to true on failure, so ASSERT_FALSE means that the resize
  // succeeded.
  ASSERT_FALSE(host->Resize(300, 220));
  host->Sync();
  EXPECT_EQ(host->Width(), 300);
  EXPECT_EQ(host->Height(), 220);
  EXPECT_EQ(host->Resize(0, 10).Message(), "invalid window size 0x10");
  // The flag is checked only after Sync, which gives the host the chance to handle the close
  // message.
  host->RequestClose();
  host->Sync();
  EXPECT_TRUE(host->CloseRequested());
}

TEST_F(HostWindowTest, OpenFailsWithAClearMessage) {
  struct Case {
    const char* name;
    int width;
    const char* display;  // null: DISPLAY unset
    const char* want;
  } cases[] = {
      {"no DISPLAY", 100, nullptr, "DISPLAY is not set: the editor needs an X server"},
      {"no server", 100, ":987", "cannot connect to the X server \":987\""},
      {"no size", 0, "", "invalid window size 0x100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This changes the environment of the whole process, so Export runs right after the attempt in
    // each case, ahead of the expectations.
    if (c.display == nullptr) unsetenv("DISPLAY");
    // With an empty display name the environment decides, which is how the first case reaches the
    // message about DISPLAY.
    auto [window, err] = HostWindow::Open(c.width, 100, "x", c.display ? c.display : "");
    server_->Export();
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(err.Message(), c.want);
  }
}

TEST(PngFileTest, WritesAndReadsBackEveryByte) {
  Image image{3, 2, {}};
  // The 24 values run from 0 to 23 * 11 = 253 without wrapping, so all bytes differ. The alpha
  // bytes (33, 77 and so on) are not opaque, which shows that transparency survives the round
  // trip.
  for (int i = 0; i < 3 * 2 * 4; ++i) image.rgba.push_back(uint8_t(i * 11));
  const std::string path =
      (std::filesystem::temp_directory_path() / ("orvane_png_" + std::to_string(getpid()) + ".png"))
          .string();
  ASSERT_FALSE(WritePng(path, image));
  auto [read, err] = ReadPng(path);
  std::filesystem::remove(path);
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(read.width, 3);
  EXPECT_EQ(read.height, 2);
  EXPECT_EQ(read.rgba, image.rgba);
}

TEST(PngFileTest, RefusesEmptyPicturesAndUnwritablePaths) {
  EXPECT_EQ(WritePng("/tmp/x.png", Image{}).Message(),
            "cannot write \"/tmp/x.png\": the picture is empty or its size does not match");
  // One pixel with its four bytes is a valid picture, so only the path can make this write fail.
  Image one{1, 1, {1, 2, 3, 4}};
  EXPECT_TRUE(WritePng("/nonexistent-dir/x.png", one));
  EXPECT_TRUE(ReadPng("/nonexistent-dir/x.png").error);
}

// A timer handler of a plug-in, counted; `onTick` runs inside every call.
struct TestTimer {
  // Must stay first: the callbacks cast the interface pointer back to the TestTimer.
  vst3::ITimerHandler iface{&kVtbl};
  // The test's own reference. Reaching 0 would free nothing, as the tests keep these objects on
  // the stack; the count only shows what the loop took and gave back.
  int references = 1;
  int calls = 0;
  std::function<void()> onTick;
  static const vst3::ITimerHandlerVtbl kVtbl;
};
const vst3::ITimerHandlerVtbl TestTimer::kVtbl = {
    [](vst3::ITimerHandler*, const vst3::TUID, void**) -> vst3::tresult {
      return vst3::kNoInterface;
    },
    [](vst3::ITimerHandler* self) -> vst3::uint32 {
      return ++reinterpret_cast<TestTimer*>(self)->references;
    },
    [](vst3::ITimerHandler* self) -> vst3::uint32 {
      return --reinterpret_cast<TestTimer*>(self)->references;
    },
    [](vst3::ITimerHandler* self) {
      auto* timer = reinterpret_cast<TestTimer*>(self);
      // Counted before onTick runs, so the callback already sees the number of the current call.
      ++timer->calls;
      if (timer->onTick) timer->onTick();
    },
};

// An event handler that records the descriptor of each call. As in TestTimer, iface must come
// first and the references are only counted.
struct TestFdHandler {
  vst3::IEventHandler iface{&kVtbl};
  int references = 1;
  std::vector<int> calls;
  static const vst3::IEventHandlerVtbl kVtbl;
};
const vst3::IEventHandlerVtbl TestFdHandler::kVtbl = {
    [](vst3::IEventHandler*, const vst3::TUID, void**) -> vst3::tresult {
      return vst3::kNoInterface;
    },
    [](vst3::IEventHandler* self) -> vst3::uint32 {
      return ++reinterpret_cast<TestFdHandler*>(self)->references;
    },
    [](vst3::IEventHandler* self) -> vst3::uint32 {
      return --reinterpret_cast<TestFdHandler*>(self)->references;
    },
    [](vst3::IEventHandler* self, vst3::FileDescriptor fd) {
      auto* handler = reinterpret_cast<TestFdHandler*>(self);
      handler->calls.push_back(fd);
      // Takes one byte out of the pipe; otherwise the descriptor would stay readable and later
      // turns of the loop would call the handler again.
      char byte;
      (void)!read(fd, &byte, 1);
    },
};

// Runs `loop` until `done` or about five seconds passed.
void runUntil(LiveRunLoop& loop, const std::function<bool()>& done) {
  // Running out of time is not reported, so callers have to check afterwards that the condition
  // was met.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < deadline) loop.RunOnce(-1, 50);
}

TEST(LiveRunLoopTest, TimersFireWhileTheLoopWaitsAndAStopInsideATickHolds) {
  LiveRunLoop loop;
  vst3::IRunLoop* face = loop.face();
  TestTimer fast, slow;
  // The timer removes itself during its third call, so the loop has to cope with its list of
  // timers changing while it is calling one.
  fast.onTick = [&] {
    if (fast.calls == 3) face->lpVtbl->unregisterTimer(face, &fast.iface);
  };
  ASSERT_EQ(face->lpVtbl->registerTimer(face, &fast.iface, 2), vst3::kResultOk);
  ASSERT_EQ(face->lpVtbl->registerTimer(face, &slow.iface, 0), vst3::kResultOk);
  // A handler that is already registered is refused, even with another interval.
  EXPECT_EQ(face->lpVtbl->registerTimer(face, &slow.iface, 5), vst3::kInvalidArgument);
  EXPECT_EQ(face->lpVtbl->registerTimer(face, nullptr, 5), vst3::kInvalidArgument);
  // One reference is the test's, the other the loop's; unregistering gives the second one back.
  EXPECT_EQ(fast.references, 2);
  runUntil(loop, [&] { return fast.calls >= 3 && slow.calls >= 10; });
  EXPECT_EQ(fast.calls, 3);
  EXPECT_EQ(fast.references, 1);
  EXPECT_GE(slow.calls, 10);
  // The list of intervals still holds the 2 of the timer that has stopped, and no 5 from the
  // refused calls, while TimerCount covers only the slow timer still running.
  EXPECT_EQ(loop.RegisteredIntervals(), (std::vector<uint64_t>{2, 0}));
  EXPECT_EQ(loop.TimerCount(), 1u);
  EXPECT_EQ(face->lpVtbl->unregisterTimer(face, &fast.iface), vst3::kInvalidArgument);
}

TEST(LiveRunLoopTest, CallsDescriptorHandlersWhenReadableAndReleasesWhatIsLeft) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Declared outside the inner block so that it outlives the loop, whose destruction still has to
  // release it.
  TestFdHandler handler;
  {
    LiveRunLoop loop;
    vst3::IRunLoop* face = loop.face();
    ASSERT_EQ(face->lpVtbl->registerEventHandler(face, &handler.iface, fds[0]), vst3::kResultOk);
    EXPECT_EQ(face->lpVtbl->registerEventHandler(face, &handler.iface, -1), vst3::kInvalidArgument);
    // The pipe is still empty and the timeout is 0, so this turn returns without a call to the
    // handler.
    loop.RunOnce(-1, 0);
    EXPECT_TRUE(handler.calls.empty());
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    runUntil(loop, [&] { return !handler.calls.empty(); });
    EXPECT_EQ(handler.calls, std::vector<int>{fds[0]});
    // The caller's own descriptor is reported, not handed to a handler.
    int own[2];
    ASSERT_EQ(pipe(own), 0);
    // RunOnce answers whether the caller's descriptor is readable: false while the pipe is empty,
    // true once "y" is in it.
    EXPECT_FALSE(loop.RunOnce(own[0], 0));
    ASSERT_EQ(write(own[1], "y", 1), 1);
    EXPECT_TRUE(loop.RunOnce(own[0], 1000));
    close(own[0]);
    close(own[1]);
    // Still the single call for "x": that byte was consumed, and the caller's descriptor did not
    // reach the handler.
    EXPECT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.references, 2);
  }
  EXPECT_EQ(handler.references, 1);  // released with the loop
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace orvane::host::testing
