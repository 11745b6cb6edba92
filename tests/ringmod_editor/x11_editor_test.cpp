// The editor in a real X11 window of a private Xvfb server: what it shows, a drag made with
// real pointer events, and a parent or server that goes away under it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "ringmod/editor/dial.h"
#include "xvfb.h"

namespace orvane::ringmod::testing {
namespace {

using ui::testing::XClient;
using ui::testing::XvfbServer;

class X11EditorTest : public EditorTest {
 protected:
  void SetUp() override {
    if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
    server = std::make_unique<XvfbServer>();
    std::string error;
    ASSERT_TRUE(server->Start("640x480x24", error)) << error;
    server->Export();
    client = std::make_unique<XClient>(server->Display());
    ASSERT_TRUE(client->Ok());
    host = client->CreateParent(10, 20, 400, 300);
    Make();
    realPanels = true;
  }
  void TearDown() override {
    view = nullptr;
    client = nullptr;
    server = nullptr;
  }

  // Ticks until the host's client sees what the editor presented.
  void Settle(int ticks = 3) {
    for (int i = 0; i < ticks && tick; ++i) RunTick();
    if (client) client->Sync();
  }
  uint32_t pixel(uint32_t window, int width, int height, int x, int y) {
    const std::vector<uint8_t> shown = client->GetImage(window, width, height, nullptr);
    if (shown.size() < size_t(width) * height * 4) return 0xFFFFFFFF;
    const uint8_t* p = shown.data() + (size_t(y) * width + x) * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }

  std::unique_ptr<XvfbServer> server;
  std::unique_ptr<XClient> client;
  uint32_t host = 0;
};

TEST_F(X11EditorTest, ShowsThePictureInAChildOfTheHostWindow) {
  ASSERT_FALSE(view->SetScaleFactor(2));
  ASSERT_FALSE(view->Attach(editor::kPlatformX11EmbedWindowID, host));
  Settle();
  const std::vector<uint32_t> children = client->Children(host);
  ASSERT_EQ(children.size(), 1u);
  // The readout field's dark colour at logical (30, 102), and the light title tab at (92, 14),
  // right of the title's text.
  EXPECT_EQ(pixel(children[0], 294, 258, 61, 205), 0x3E3A31u);
  EXPECT_EQ(pixel(children[0], 294, 258, 184, 28), 0xF2F1EEu);
}

TEST_F(X11EditorTest, ARealPointerDragMovesTheDial) {
  ASSERT_FALSE(view->Attach(editor::kPlatformX11EmbedWindowID, host));
  Settle();
  const double before = dialPosition(Hz());
  client->FakeMotion(10 + 72, 20 + 80);
  Settle();
  client->FakeButton(1, true);
  Settle();
  client->FakeMotion(10 + 72, 20 + 40);
  Settle();
  client->FakeButton(1, false);
  Settle();
  EXPECT_NEAR(dialPosition(Hz()) - before, 0.1, 1e-5);
  ASSERT_GE(link.calls.size(), 3u);
  EXPECT_EQ(link.calls.front(), "begin 0");
  EXPECT_EQ(link.calls.back(), "end 0");
  EXPECT_EQ(view->Painted().caption, formatFrequency(Hz()));
}

TEST_F(X11EditorTest, ADestroyedParentStopsTheEditorQuietly) {
  ASSERT_FALSE(view->Attach(editor::kPlatformX11EmbedWindowID, host));
  Settle();
  client->Destroy(host);
  client->Sync();
  Settle(5);
  EXPECT_EQ(timersRunning, 0);
  EXPECT_TRUE(view->Pixels().empty());
  view->Remove();
  view->OnFocus(false);
}

TEST_F(X11EditorTest, ALostServerStopsTheEditorQuietly) {
  ASSERT_FALSE(view->Attach(editor::kPlatformX11EmbedWindowID, host));
  Settle();
  client = nullptr;
  server->Kill();
  Settle(5);
  EXPECT_EQ(timersRunning, 0);
  EXPECT_TRUE(view->Pixels().empty());
  // A new attachment fails cleanly.
  EXPECT_EQ(view->Attach(editor::kPlatformX11EmbedWindowID, host).Message(),
            "could not open Ring Modulator X11 editor");
}

}  // namespace
}  // namespace orvane::ringmod::testing
