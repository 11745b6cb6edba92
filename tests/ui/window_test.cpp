/*
 * Drives native::Window against real Xvfb servers and checks the outcome from a second X
 * connection, so what is compared is the server's state and not the window's own record of it. A
 * typical test creates a host window with the client, opens a child in it, presents a Picture,
 * drains the window's connection and then reads pixels, properties or geometry back through the
 * client. The drain matters because requests from the two connections have no order between them.
 * The fixture tests share one server per screen kind, while the 8-bit and lost-server tests start
 * their own because they need another depth or kill the process.
 */
#include "ui/native/window.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "ui/native/pixfmt/visual.h"
#include "window_fixture.h"

namespace orvane::ui::testing {
namespace {

using native::ErrClosed;
using native::ErrParentGone;
using native::Size;

// The width, height and depth are handed to Xvfb's -screen option. The screen must be larger than
// the biggest window that gets read back: the 1176-pixel window in a host at x = 10 ends at x =
// 1186, inside 1280.
inline constexpr char kScreen24[] = "1280x1024x24";
inline constexpr char kScreen16[] = "640x480x16";

// A width × height RGBA picture of flat colour blocks 8 pixels wide, with the
// block colours cycling through `palette`.
struct Picture {
  int width, height;
  // Rows are packed top to bottom without padding, four bytes per pixel in R, G, B, A order, so
  // pixel (x, y) starts at byte (y * width + x) * 4.
  std::vector<uint8_t> pix;
  Picture(int w, int h, const std::vector<uint32_t>& palette, int shift = 0)
      : width(w), height(h), pix(size_t(w) * h * 4) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Adding y moves the pattern one block per row, so a row uploaded to the wrong place shows
        // up as a mismatch. With kPalette, x = 40 in row 0 gives index 5 (0xC86432), and the same
        // x in row 3 wraps to index 0 (0xFF0000).
        const uint32_t rgb = palette[(x / 8 + y + shift) % palette.size()];
        uint8_t* p = &pix[(size_t(y) * w + x) * 4];
        p[0] = uint8_t(rgb >> 16);
        p[1] = uint8_t(rgb >> 8);
        p[2] = uint8_t(rgb);
        p[3] = 255;
      }
    }
  }
  RGBAImage image() const { return RGBAImage{pix, width * 4, MakeRect(0, 0, width, height)}; }
  uint32_t rgb(int x, int y) const {
    const uint8_t* p = &pix[(size_t(y) * width + x) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

const std::vector<uint32_t> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                        0x123456, 0xC86432, 0x000000, 0x808080};
// Shares no colour with kPalette, so one pixel tells which of two pictures a row came from. With
// two entries, x = 0 shows 0x102030 on even rows and 0xA0B0C0 on odd ones.
const std::vector<uint32_t> kOtherPalette = {0x102030, 0xA0B0C0};

// The 0xRRGGBB colour of pixel (x, y) in a 32-bit-per-pixel ZPixmap readback.
uint32_t readRgb32(const std::vector<uint8_t>& image, int width, int x, int y) {
  // The readback stores blue first, then green, then red, the reverse of Picture's order. The
  // fourth byte is padding and is ignored.
  const uint8_t* p = &image[(size_t(y) * width + x) * 4];
  return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Compares a 24-bit-visual readback with `picture` row by row; returns the first differing row or
// -1.
int firstBadRow(const std::vector<uint8_t>& image, const Picture& picture) {
  // The image must hold at least width * height * 4 bytes, since the loop indexes it without
  // checking its size.
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (readRgb32(image, picture.width, x, y) != picture.rgb(x, y)) return y;
    }
  }
  return -1;
}

// Needs no server, so it runs even where Xvfb is missing. Width 70000 is refused because X11
// window sizes are 16-bit, with 65535 as the largest value.
TEST(OpenTest, RejectsBadArgumentsBeforeConnecting) {
  struct Case {
    const char* platform;
    uintptr_t parent;
    Size size;
    const char* want;
  } cases[] = {
      {"X11EmbedWindowID", 0, {10, 10}, "native: invalid parent or size"},
      {"X11EmbedWindowID", 5, {0, 10}, "native: invalid parent or size"},
      {"X11EmbedWindowID", 5, {10, -1}, "native: invalid parent or size"},
      {"X11EmbedWindowID", 5, {70000, 10}, "native: invalid parent or size"},
      {"HWND", 5, {10, 10}, "native: unsupported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    native::Options options;
    options.Size = c.size;
    auto [window, err] = native::Window::Open(c.platform, c.parent, options);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(err.Message(), c.want);
  }
  native::Options options;
  options.Size = {10, 10};
  auto [window, err] = native::Window::Open("HWND", 5, options);
  // Callers can test for the error value as well as its text.
  EXPECT_TRUE(Is(err, native::ErrUnsupported));
}

TEST(OpenTest, NoServerIsAnError) {
  // The variable stays set for the rest of the process. Later tests are unaffected because the
  // fixture, and each test with its own server, exports its display before opening a window.
  setenv("DISPLAY", ":65000", 1);
  native::Options options;
  options.Size = {10, 10};
  auto [window, err] = native::Window::Open("X11EmbedWindowID", 5, options);
  EXPECT_EQ(window, nullptr);
  // A result of 0 from rfind with start position 0 means the message begins with this text. The
  // remainder may vary, so it is not compared.
  EXPECT_EQ(err.Message().rfind("native: X11 connection to display \":65000\" failed", 0), 0u)
      << err.Message();
}

using Window24Test = ServerTest<kScreen24>;

TEST_F(Window24Test, ChildCarriesXEmbedInfoAndTitle) {
  const uint32_t host = parent();
  native::Options options;
  options.Title = "Ring Modulator Editor";
  auto window = OpenChild(host, {147, 129}, options);
  ASSERT_NE(window, nullptr);
  // The host was created empty, so its single child must be the window just opened. The tests find
  // the child's X id this way, from the server's side.
  const std::vector<uint32_t> children = client_->Children(host);
  ASSERT_EQ(children.size(), 1u);
  const uint32_t child = children[0];

  const uint32_t embedInfo = client_->Atom("_XEMBED_INFO");
  XClient::Property info = client_->GetProperty(child, embedInfo);
  EXPECT_EQ(info.type, embedInfo);
  EXPECT_EQ(info.format, 32);
  ASSERT_EQ(info.bytes.size(), 8u);
  // A format-32 property of 8 bytes holds two 32-bit words, which the size check above guarantees
  // before they are read.
  const uint32_t* words = reinterpret_cast<const uint32_t*>(info.bytes.data());
  EXPECT_EQ(words[0], 0u);  // version
  EXPECT_EQ(words[1], 1u);  // mapped

  XClient::Property name = client_->GetProperty(child, XCB_ATOM_WM_NAME);
  EXPECT_EQ(name.type, uint32_t(XCB_ATOM_STRING));
  EXPECT_EQ(std::string(name.bytes.begin(), name.bytes.end()), "Ring Modulator Editor");

  auto* attributes = xcb_get_window_attributes_reply(
      client_->Conn(), xcb_get_window_attributes(client_->Conn(), child), nullptr);
  ASSERT_NE(attributes, nullptr);
  EXPECT_EQ(attributes->map_state, XCB_MAP_STATE_VIEWABLE);
  // The host took its visual from the root window, so a child that follows its parent has the
  // root's visual too.
  EXPECT_EQ(attributes->visual, client_->Screen().root_visual);
  free(attributes);
  EXPECT_TRUE(window->Alive());
}

// The first id belonged to a real window that has since been destroyed. The second window exists,
// but X11 does not let an InputOnly window contain an InputOutput child. Both must fail with their
// own message and no window.
TEST_F(Window24Test, ParentProblemsAreReported) {
  const uint32_t inputOnly = client_->CreateParent(0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_ONLY);
  const uint32_t gone = parent();
  client_->Destroy(gone);
  struct Case {
    uint32_t parent;
    const char* want;
  } cases[] = {
      {gone, "native: parent window is gone"},
      {inputOnly, "native: X11 parent is not an InputOutput window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    native::Options options;
    options.Size = {20, 20};
    auto [window, err] = native::Window::Open("X11EmbedWindowID", c.parent, options);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(err.Message(), c.want);
  }
}

TEST_F(Window24Test, PresentedFrameReadsBack) {
  const uint32_t host = parent();
  auto window = OpenChild(host, {64, 32});
  ASSERT_NE(window, nullptr);
  const uint32_t child = client_->Children(host).at(0);
  Picture picture(64, 32, kPalette);
  // Present returns an error that converts to true on failure, so ASSERT_FALSE means that the call
  // succeeded.
  ASSERT_FALSE(window->Present(picture.image(), picture.image().Bounds));
  Drain(*window);
  int bpp = 0;
  std::vector<uint8_t> shown = client_->GetImage(child, 64, 32, &bpp);
  // Both the pixel size and the byte count are checked first, because the helpers below assume
  // four bytes per pixel.
  ASSERT_EQ(bpp, 32);
  ASSERT_EQ(shown.size(), 64u * 32 * 4);
  EXPECT_EQ(firstBadRow(shown, picture), -1);
  // These two fixed colours come from the palette directly, so a fault shared by Picture and
  // firstBadRow could not hide. Pixel 40 lies in block 5 of row 0.
  EXPECT_EQ(readRgb32(shown, 64, 0, 0), 0xFF0000u);
  EXPECT_EQ(readRgb32(shown, 64, 40, 0), 0xC86432u);
}

TEST_F(Window24Test, ImageOfAnotherSizeIsScaledNearest) {
  const uint32_t host = parent();
  auto window = OpenChild(host, {64, 32});
  ASSERT_NE(window, nullptr);
  const uint32_t child = client_->Children(host).at(0);
  Picture half(32, 16, kPalette);
  ASSERT_FALSE(window->Present(half.image(), half.image().Bounds));
  Drain(*window);
  std::vector<uint8_t> shown = client_->GetImage(child, 64, 32, nullptr);
  ASSERT_EQ(shown.size(), 64u * 32 * 4);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      // At exactly twice the size, each source pixel covers a 2 × 2 square. Shown pixel (17, 5)
      // comes from source pixel (8, 2), which is palette index 1 + 2 = 3, white.
      ASSERT_EQ(readRgb32(shown, 64, x, y), half.rgb(x / 2, y / 2)) << x << "," << y;
    }
  }
}

TEST_F(Window24Test, OnlyChangedRowsAreUploadedOnceTheFrameIsValid) {
  const uint32_t host = parent();
  auto window = OpenChild(host, {32, 24});
  ASSERT_NE(window, nullptr);
  const uint32_t child = client_->Children(host).at(0);
  Picture first(32, 24, kPalette);
  Picture second(32, 24, kOtherPalette);
  // Drains first so that the latest upload has reached the server, then samples column 0 of the
  // row. One pixel is enough because the two pictures have no colour in common.
  auto shownRow = [&](int y) {
    Drain(*window);
    std::vector<uint8_t> shown = client_->GetImage(child, 32, 24, nullptr);
    return readRgb32(shown, 32, 0, y);
  };

  // The first present converts every row, whatever the changed rectangle says.
  ASSERT_FALSE(window->Present(second.image(), MakeRect(0, 0, 32, 1)));
  // Row 20 lies far outside the one-row rectangle, yet it must show the new picture.
  EXPECT_EQ(shownRow(20), second.rgb(0, 20));

  ASSERT_FALSE(window->Present(first.image(), first.image().Bounds));
  // The rectangle's lower edge is exclusive, so rows 4 to 7 change. Rows 3 and 8 on either side
  // must still show the first picture, although the image passed in differs there too.
  ASSERT_FALSE(window->Present(second.image(), MakeRect(0, 4, 32, 8)));
  EXPECT_EQ(shownRow(3), first.rgb(0, 3));
  EXPECT_EQ(shownRow(4), second.rgb(0, 4));
  EXPECT_EQ(shownRow(7), second.rgb(0, 7));
  EXPECT_EQ(shownRow(8), first.rgb(0, 8));

  // A resize to the current size keeps the frame valid.
  ASSERT_FALSE(window->Resize({32, 24}));
  // Rows 0 and 1 switch back to the first picture. Row 5 keeps the second one, which would be lost
  // if the resize above had discarded the frame.
  ASSERT_FALSE(window->Present(first.image(), MakeRect(0, 0, 32, 2)));
  EXPECT_EQ(shownRow(1), first.rgb(0, 1));
  EXPECT_EQ(shownRow(5), second.rgb(0, 5));

  // A real resize invalidates it: the next present converts every row.
  ASSERT_FALSE(window->Resize({32, 12}));
  ASSERT_FALSE(window->Resize({32, 24}));
  ASSERT_FALSE(window->Present(second.image(), MakeRect(0, 0, 32, 2)));
  // Before the resizes row 20 still came from the first picture, as 0x123456. Seeing 0x102030
  // proves that the whole image was converted and not just the two changed rows.
  EXPECT_EQ(shownRow(20), second.rgb(0, 20));
}

TEST_F(Window24Test, WideFrameIsSplitIntoRequestsThatFit) {
  // 1176 pixels make 4704-byte rows: 55 rows per PutImage at the usual request limit.
  ASSERT_EQ(xcb_get_setup(client_->Conn())->maximum_request_length, 65535);
  const uint32_t host = parent(1176, 130);
  auto window = OpenChild(host, {1176, 130});
  ASSERT_NE(window, nullptr);
  const uint32_t child = client_->Children(host).at(0);
  Picture picture(1176, 130, kPalette);
  ASSERT_FALSE(window->Present(picture.image(), picture.image().Bounds));
  Drain(*window);
  std::vector<uint8_t> shown = client_->GetImage(child, 1176, 130, nullptr);
  ASSERT_EQ(shown.size(), 1176u * 130 * 4);
  EXPECT_EQ(firstBadRow(shown, picture), -1);
  Drain(*window);
  // An upload that broke the connection would leave the window no longer alive here.
  EXPECT_TRUE(window->Alive());
}

TEST_F(Window24Test, DestroyedParentKillsTheWindow) {
  const uint32_t host = parent();
  // The handler keeps a pointer to the log, so the log must outlive the window. Declaring it first
  // ensures that, since locals are destroyed in reverse order.
  EventLog log;
  native::Options options;
  options.Handler = log.handler();
  auto window = OpenChild(host, {40, 30}, options);
  ASSERT_NE(window, nullptr);
  Picture picture(40, 30, kPalette);
  ASSERT_FALSE(window->Present(picture.image(), picture.image().Bounds));

  client_->Destroy(host);
  // Destroying the host destroys its children on the server. Alive must report this before any
  // event has been pumped.
  EXPECT_FALSE(window->Alive());
  Drain(*window);
  // The handler hears of the loss exactly once, and the calls below then fail with ErrParentGone.
  EXPECT_EQ(log.Of(native::EventDestroyed).size(), 1u);
  Error err = window->Present(picture.image(), picture.image().Bounds);
  EXPECT_EQ(err.Message(), "native: parent window is gone");
  EXPECT_TRUE(Is(err, ErrParentGone));
  EXPECT_TRUE(Is(window->Resize({10, 10}), ErrParentGone));
  EXPECT_FALSE(window->Capture());
  // These calls return no error to check. The test is that they, and a second Close, do no harm on
  // a dead window.
  window->Focus();
  window->SetInput(native::InputHover);
  window->Close();
  window->Close();
}

TEST_F(Window24Test, ClosedWindowRefusesOrIgnoresEverything) {
  const uint32_t host = parent();
  auto window = OpenChild(host, {40, 30});
  ASSERT_NE(window, nullptr);
  window->Close();
  EXPECT_TRUE(window->Closed());
  EXPECT_TRUE(client_->Children(host).empty());  // destroyed before Close returned
  window->Close();
  Picture picture(40, 30, kPalette);
  // Present on a closed window is ignored and reports no error, unlike Resize just below, which
  // returns ErrClosed.
  EXPECT_FALSE(window->Present(picture.image(), picture.image().Bounds));
  EXPECT_TRUE(Is(window->Resize({20, 20}), ErrClosed));
  EXPECT_EQ(window->Resize({20, 20}).Message(), "native: window closed");
  EXPECT_EQ(window->Pump(10), 0);
  EXPECT_FALSE(window->Alive());
  EXPECT_FALSE(window->Capture());
  window->ReleaseCapture();
  window->Focus();
  window->SetInput(native::InputKeyboard);
}

TEST_F(Window24Test, ResizeChecksTheSize) {
  const uint32_t host = parent();
  auto window = OpenChild(host, {40, 30});
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Resize({0, 10}).Message(), "native: invalid size");
  EXPECT_EQ(window->Resize({10, -3}).Message(), "native: invalid size");
  ASSERT_FALSE(window->Resize({60, 50}));
  client_->Sync();
  // The geometry is read over the client's connection, so the window's own resize request must
  // have been carried out first. The client's Sync alone does not order the other connection's
  // requests.
  Drain(*window);
  const uint32_t child = client_->Children(host).at(0);
  auto* geometry =
      xcb_get_geometry_reply(client_->Conn(), xcb_get_geometry(client_->Conn(), child), nullptr);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->width, 60);
  EXPECT_EQ(geometry->height, 50);
  free(geometry);
}

TEST_F(Window24Test, CaptureIsRefusedWhileAnotherClientGrabs) {
  const uint32_t host = parent();
  auto window = OpenChild(host, {40, 30});
  ASSERT_NE(window, nullptr);
  // Shows that a grab works at all, so the refusal further down can be put down to the other
  // client. It is released again because the client's own grab would otherwise be turned down.
  EXPECT_TRUE(window->Capture());
  window->ReleaseCapture();

  // X11 lets one client at a time grab the pointer. While this client holds it, the server answers
  // the window's attempt with a status other than success.
  auto* grab = xcb_grab_pointer_reply(
      client_->Conn(),
      xcb_grab_pointer(client_->Conn(), 0, host, XCB_EVENT_MASK_BUTTON_RELEASE, XCB_GRAB_MODE_ASYNC,
                       XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
      nullptr);
  ASSERT_NE(grab, nullptr);
  ASSERT_EQ(grab->status, XCB_GRAB_STATUS_SUCCESS);
  free(grab);
  EXPECT_FALSE(window->Capture());
  xcb_ungrab_pointer(client_->Conn(), XCB_CURRENT_TIME);
  // Without this round trip the ungrab could still be on its way when the window asks for the
  // pointer over its own connection.
  client_->Sync();
  EXPECT_TRUE(window->Capture());
}

TEST_F(Window24Test, ExposeShowsTheKeptFrameAgain) {
  const uint32_t host = parent();
  EventLog log;
  native::Options options;
  options.Handler = log.handler();
  auto window = OpenChild(host, {40, 30}, options);
  ASSERT_NE(window, nullptr);
  const uint32_t child = client_->Children(host).at(0);
  Picture picture(40, 30, kPalette);
  ASSERT_FALSE(window->Present(picture.image(), picture.image().Bounds));
  Drain(*window);
  // Mapping the window can produce exposures of its own. They are drained and dropped here so that
  // the count below covers just the one caused on purpose.
  log.events.clear();

  // Clearing with exposures paints the background and asks the window to redraw.
  xcb_clear_area(client_->Conn(), 1, child, 0, 0, 0, 0);
  // The zero width and height clear to the window's edges, giving one exposure for the whole area.
  // The sync makes sure the server has generated it before the window is drained.
  client_->Sync();
  Drain(*window);
  EXPECT_EQ(log.Of(native::EventExpose).size(), 1u);
  // Nothing was presented after the clear, so the pixels can only come from the frame that the
  // window kept.
  EXPECT_EQ(firstBadRow(client_->GetImage(child, 40, 30, nullptr), picture), -1);
}

TEST_F(Window24Test, PassiveWindowShowsFramesAsItsBackground) {
  const uint32_t host = parent();
  native::Options options;
  // In this mode the window stays unmapped until its first frame, and it delivers no events and
  // takes no pointer capture.
  options.X11Passive = true;
  EventLog log;
  options.Handler = log.handler();
  auto window = OpenChild(host, {48, 24}, options);
  ASSERT_NE(window, nullptr);
  const uint32_t child = client_->Children(host).at(0);
  // Asks the server each time and yields -1 when there is no reply, which matches none of the map
  // states.
  auto mapState = [&] {
    auto* attributes = xcb_get_window_attributes_reply(
        client_->Conn(), xcb_get_window_attributes(client_->Conn(), child), nullptr);
    const int state = attributes ? attributes->map_state : -1;
    free(attributes);
    return state;
  };
  EXPECT_EQ(mapState(), XCB_MAP_STATE_UNMAPPED);
  XClient::Property info = client_->GetProperty(child, client_->Atom("_XEMBED_INFO"));
  EXPECT_EQ(info.bytes.size(), 8u);

  Picture picture(48, 24, kPalette);
  ASSERT_FALSE(window->Present(picture.image(), picture.image().Bounds));
  // No drain comes before this check: once Present has returned, the window must already be mapped
  // and its picture visible to other clients.
  EXPECT_EQ(mapState(), XCB_MAP_STATE_VIEWABLE);
  EXPECT_EQ(firstBadRow(client_->GetImage(child, 48, 24, nullptr), picture), -1);

  EXPECT_EQ(window->Pump(10), 0);
  EXPECT_FALSE(window->Capture());
  window->Focus();
  EXPECT_TRUE(window->Alive());
  // The handler was set, but mapping, presenting and focusing must not have called it.
  EXPECT_TRUE(log.events.empty());

  client_->Destroy(host);
  // A passive window pumps no events, so Present itself has to find out that the parent is gone.
  EXPECT_TRUE(Is(window->Present(picture.image(), picture.image().Bounds), ErrParentGone));
  EXPECT_FALSE(window->Alive());
}

TEST_F(Window24Test, PassiveWindowRefusesRowsLargerThanOneRequest) {
  // 65535 pixels at 32 bits make a 262140-byte row; a request carries 262116.
  const uint32_t host = parent();
  native::Options options;
  options.X11Passive = true;
  // 65535 is the widest size that Open accepts, so opening succeeds and the refusal comes from
  // Present. One row is already too long, so splitting by rows cannot help.
  auto window = OpenChild(host, {65535, 1}, options);
  ASSERT_NE(window, nullptr);
  std::vector<uint8_t> row(size_t(65535) * 4, 0x40);
  RGBAImage image{row, 65535 * 4, MakeRect(0, 0, 65535, 1)};
  EXPECT_EQ(window->Present(image, image.Bounds).Message(),
            "native: X11 frame row exceeds request size");
  // The refusal must happen before anything is sent, as an oversized request would cost the window
  // its connection.
  EXPECT_TRUE(window->Alive());
}

// Listing the directory opens a descriptor that is counted as well. It adds one to every result,
// so differences between two calls remain exact.
int openDescriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

TEST_F(Window24Test, ReopeningManyTimesLeavesNothingBehind) {
  const uint32_t host = parent();
  Picture picture(40, 30, kPalette);
  // Taken after the fixture's client has connected, so that its socket is part of both counts.
  const int before = openDescriptors();
  for (int i = 0; i < 40; ++i) {
    auto window = OpenChild(host, {40, 30});
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->Present(picture.image(), picture.image().Bounds));
    window->Pump(16);
    // Even rounds close explicitly and odd ones rely on the destructor at the end of the loop
    // body, so both ways must release the connection.
    if (i % 2 == 0) window->Close();  // the others close on destruction
  }
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_TRUE(client_->Children(host).empty());
}

using Window16Test = ServerTest<kScreen16>;

TEST_F(Window16Test, PresentedFrameReadsBackAs565) {
  const uint32_t host = parent();
  auto window = OpenChild(host, {64, 8});
  ASSERT_NE(window, nullptr);
  const uint32_t child = client_->Children(host).at(0);
  Picture picture(64, 8, kPalette);
  ASSERT_FALSE(window->Present(picture.image(), picture.image().Bounds));
  Drain(*window);
  int bpp = 0;
  std::vector<uint8_t> shown = client_->GetImage(child, 64, 8, &bpp);
  ASSERT_EQ(bpp, 16);
  ASSERT_EQ(shown.size(), 64u * 8 * 2);
  // Expected 5-6-5 values of the palette, worked out by hand.
  const uint16_t want[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x11AA, 0xC326, 0x0000, 0x8410};
  for (int y = 0; y < 8; ++y) {
    for (int block = 0; block < 8; ++block) {
      // Samples inside the block, away from its edges.
      const int x = block * 8 + 3;
      // Joins two bytes, low byte first. For 0x123456, dropping the low bits leaves 2, 13 and 10
      // for red, green and blue, which pack into 0x11AA.
      const uint16_t got = uint16_t(shown[(y * 64 + x) * 2] | shown[(y * 64 + x) * 2 + 1] << 8);
      EXPECT_EQ(got, want[(block + y) % 8]) << "block " << block << " row " << y;
    }
  }
}

// An 8-bit screen uses a colour map by default, so pixels there are indexes and not colour
// channels. Open must refuse it and leave no child window in the host.
TEST(PseudoColorTest, EightBitScreenIsRefused) {
  if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start("640x480x8", error)) << error;
  server.Export();
  XClient client(server.Display());
  ASSERT_TRUE(client.Ok());
  const uint32_t host = client.CreateParent(0, 0, 100, 100);
  native::Options options;
  options.Size = {50, 50};
  auto [window, err] = native::Window::Open("X11EmbedWindowID", host, options);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(err.Message(), "native: X11 visual is not TrueColor");
  EXPECT_TRUE(client.Children(host).empty());
}

TEST(LostServerTest, KilledServerLeavesTheProcessRunning) {
  if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start("320x240x24", error)) << error;
  server.Export();
  XClient client(server.Display());
  ASSERT_TRUE(client.Ok());
  const uint32_t host = client.CreateParent(0, 0, 100, 100);
  EventLog log;
  native::Options options;
  options.Handler = log.handler();
  auto window = OpenChild(host, {100, 100}, options);
  ASSERT_NE(window, nullptr);
  Picture picture(100, 100, kPalette);
  ASSERT_FALSE(window->Present(picture.image(), picture.image().Bounds));

  // Returns after the process has ended, so the calls below meet a dead connection and not one
  // that is about to die.
  server.Kill();
  // Every call now fails or does nothing; none of them may end the process.
  for (int i = 0; i < 3; ++i) {
    (void)window->Present(picture.image(), picture.image().Bounds);
    // Results inside the loop are not checked, because a lost connection may be noticed by a later
    // call than the first. Three rounds also repeat each call once the loss is known.
    window->Pump(10);
    window->Focus();
    window->SetInput(native::InputKeyboard);
    window->ReleaseCapture();
  }
  // By now the loss must be known, and it is reported with the same error as a destroyed parent.
  EXPECT_TRUE(Is(window->Present(picture.image(), picture.image().Bounds), ErrParentGone));
  EXPECT_TRUE(Is(window->Resize({50, 50}), ErrParentGone));
  EXPECT_FALSE(window->Alive());
  EXPECT_FALSE(window->Capture());
  EXPECT_EQ(window->Pump(10), 0);
  // The lost connection was reported once, as a destroyed window.
  EXPECT_EQ(log.Of(native::EventDestroyed).size(), 1u);
  window->Close();
}

}  // namespace
}  // namespace orvane::ui::testing
