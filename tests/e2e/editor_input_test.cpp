// The editor's gestures through the built bundle, with real pointer and keyboard input on a
// private X server: a drag on the dial (plain or fine with Shift) and a Ctrl-click each reach
// the host's component handler as one whole edit (begin, performs, end), the controller holds
// the value the host was told last, a press beside the dial does nothing, and losing the focus
// in a drag ends the edit. A change the host makes shows at the editor's next tick.
#include <xcb/xcb.h>

#include <string>
#include <vector>

#include "component_handler.h"
#include "editor_host.h"
#include "instance.h"
#include "module.h"
#include "ringmod/artwork/caption_text.h"
#include "ringmod/artwork/ring_bitmap.h"
#include "ringmod/artwork/ring_form.h"
#include "ringmod/editor/dial.h"
#include "vst3/vst3.h"
#include "x_server_fixture.h"

namespace orvane::host::testing {
namespace {

using namespace vst3;
using Kind = ComponentHandler::Kind;

constexpr ParamID kFrequency = 0;
// The dial's middle, in the editor's (and the host window's) pixels at scale 1. The host
// window sits at the root's origin: nothing moves it on the private server.
constexpr int kDialX = 72;
constexpr int kDialY = 80;

class EditorInputTest : public ModuleServerTest {
 protected:
  void SetUp() override {
    ModuleServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto [instance, createErr] = Instance::Create(*module_, "Ring Modulator Mono");
    ASSERT_FALSE(createErr) << createErr.Message();
    instance_ = std::move(instance);
    IEditController* edit = instance_->controller();
    ASSERT_EQ(edit->lpVtbl->setComponentHandler(edit, handler_.face()), kResultOk);
    IPlugView* view = edit->lpVtbl->createView(edit, ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto [host, openErr] = EditorHost::Open(view, "input test");
    view->lpVtbl->release(view);
    ASSERT_FALSE(openErr) << openErr.Message();
    host_ = std::move(host);
    host_->Run(50);
  }
  void TearDown() override {
    host_.reset();
    instance_.reset();
    ModuleServerTest::TearDown();
  }
  // Long enough for the editor's 40 ms timer to handle what arrived.
  void settle() { host_->Run(50); }
  double value() const {
    IEditController* edit = instance_->controller();
    return edit->lpVtbl->getParamNormalized(edit, kFrequency);
  }
  double plain(double normalized) const {
    IEditController* edit = instance_->controller();
    return edit->lpVtbl->normalizedParamToPlain(edit, kFrequency, normalized);
  }
  double normalized(double plain) const {
    IEditController* edit = instance_->controller();
    return edit->lpVtbl->plainParamToNormalized(edit, kFrequency, plain);
  }
  // A press on (x, y), a move up by `up` pixels in two steps, and the release, with `modifier`
  // (a keycode, 0 for none) held throughout.
  void drag(int x, int y, int up, int modifier = 0) {
    client_->FakeMotion(x, y);
    if (modifier != 0) client_->FakeKey(modifier, true);
    client_->FakeButton(1, true);
    settle();
    client_->FakeMotion(x, y - up / 2);
    settle();
    client_->FakeMotion(x, y - up);
    settle();
    client_->FakeButton(1, false);
    if (modifier != 0) client_->FakeKey(modifier, false);
    settle();
  }
  // The kinds of the recorded calls, and the value of the last performEdit.
  std::vector<Kind> kinds(double* lastValue) const {
    std::vector<Kind> result;
    for (const ComponentHandler::Call& call : handler_.Calls()) {
      EXPECT_EQ(call.id, kFrequency);
      result.push_back(call.kind);
      if (call.kind == Kind::PerformEdit) *lastValue = call.value;
    }
    return result;
  }

  std::unique_ptr<Instance> instance_;
  ComponentHandler handler_;
  std::unique_ptr<EditorHost> host_;
};

// Each drag starts from 10 Hz, the default.
TEST_F(EditorInputTest, ADragIsOneEditThatMovesTheDialByItsDistance) {
  struct Case {
    const char* name;
    uint32_t modifierKeysym;  // 0: none
    double moved;             // dial position
  };
  const Case cases[] = {
      {"plain drag", 0, 0.1},
      {"fine drag with Shift", 0xffe1 /* Shift_L */, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IEditController* edit = instance_->controller();
    ASSERT_EQ(edit->lpVtbl->setParamNormalized(edit, kFrequency, normalized(10)), kResultOk);
    handler_.ClearCalls();
    const int modifier = c.modifierKeysym != 0 ? client_->Keycode(c.modifierKeysym) : 0;
    ASSERT_TRUE(c.modifierKeysym == 0 || modifier != 0);
    drag(kDialX, kDialY, 40, modifier);

    double last = -1;
    const std::vector<Kind> calls = kinds(&last);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), Kind::BeginEdit);
    EXPECT_EQ(calls.back(), Kind::EndEdit);
    for (size_t i = 1; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i], Kind::PerformEdit) << i;
    EXPECT_NEAR(ringmod::dialPosition(plain(last)) - ringmod::dialPosition(10), c.moved, 1e-5);
    EXPECT_EQ(value(), last);
  }
}

TEST_F(EditorInputTest, ACtrlClickSetsTwentyHertzAsOneEdit) {
  const int control = client_->Keycode(0xffe3);  // Control_L
  ASSERT_NE(control, 0);
  client_->FakeMotion(kDialX, kDialY);
  client_->FakeKey(control, true);
  client_->FakeButton(1, true);
  client_->FakeButton(1, false);
  client_->FakeKey(control, false);
  settle();

  double last = -1;
  EXPECT_EQ(kinds(&last), (std::vector<Kind>{Kind::BeginEdit, Kind::PerformEdit, Kind::EndEdit}));
  EXPECT_FLOAT_EQ(plain(last), ringmod::dialReset);
  EXPECT_EQ(value(), last);
}

TEST_F(EditorInputTest, APressBesideTheDialDoesNothing) {
  const double before = value();
  drag(10, 10, 40);
  double last = -1;
  EXPECT_TRUE(kinds(&last).empty());
  EXPECT_EQ(value(), before);
}

TEST_F(EditorInputTest, LosingTheFocusInADragEndsTheEdit) {
  client_->FakeMotion(kDialX, kDialY);
  client_->FakeButton(1, true);
  settle();
  client_->FakeMotion(kDialX, kDialY - 20);
  settle();
  double last = -1;
  ASSERT_EQ(kinds(&last).front(), Kind::BeginEdit);
  ASSERT_NE(kinds(&last).back(), Kind::EndEdit);

  // Another client takes the keyboard focus away, as a window manager does on Alt-Tab.
  xcb_set_input_focus(client_->Conn(), XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
  client_->Sync();
  settle();
  std::vector<Kind> calls = kinds(&last);
  EXPECT_EQ(calls.back(), Kind::EndEdit);
  const size_t ended = calls.size();

  // The rest of the gesture changes nothing.
  client_->FakeMotion(kDialX, kDialY - 40);
  settle();
  client_->FakeButton(1, false);
  settle();
  EXPECT_EQ(kinds(&last).size(), ended);
}

TEST_F(EditorInputTest, AHostSideChangeShowsAtTheNextTick) {
  IEditController* edit = instance_->controller();
  ASSERT_EQ(edit->lpVtbl->setParamNormalized(edit, kFrequency, normalized(1000)), kResultOk);
  settle();
  auto [shown, err] = host_->Window().Capture();
  ASSERT_FALSE(err) << err.Message();

  // The picture the editor's own artwork gives for the last dial frame and "1 kHz".
  ringmod::ringBitmap bitmap;
  std::span<uint8_t> want = bitmap.paint(ringmod::ringLogicalHeight, false, 64);
  ringmod::paintRingX11Text(want, false, "1 kHz");
  ASSERT_EQ(shown.width, ringmod::ringLogicalWidth);
  ASSERT_EQ(shown.height, ringmod::ringLogicalHeight);
  ASSERT_EQ(shown.rgba.size(), want.size());
  size_t differences = 0;
  for (size_t i = 0; i < want.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) differences += shown.rgba[i + c] != want[i + c];
  }
  EXPECT_EQ(differences, 0u);
}

}  // namespace
}  // namespace orvane::host::testing
