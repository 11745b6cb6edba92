// The ring modulator's editor view through the built bundle, embedded in the harness's XEmbed
// host window on a private X server, as a Linux host shows it.
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "editor_host.h"
#include "host_window.h"
#include "instance.h"
#include "module.h"
#include "plug_frame.h"
#include "run_loop.h"
#include "vst3/vst3.h"
#include "x_server_fixture.h"

namespace orvane::vst3 {
// Lives in ViewRect's own namespace so that gtest's EXPECT_EQ and std::vector's comparison find it
// by argument-dependent lookup; declared beside the tests, those templates would not see it.
inline bool operator==(const ViewRect& a, const ViewRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// gtest finds this by the same lookup, so a failed comparison shows left, top, right and bottom
// instead of raw bytes.
inline void PrintTo(const ViewRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
}  // namespace orvane::vst3

namespace orvane::host::testing {
namespace {

using namespace vst3;

// The default class for the helpers below; its panel of 147x129 is also the default size of
// window().
constexpr const char* kMono = "Ring Modulator Mono";

// Holds the instances for a whole test but not the views: a view from editor() or createView comes
// with one reference, which the test has to release itself.
class EditorTest : public ModuleServerTest {
 protected:
  // The instances were created from *module_, so they go before the base class tears down. Left to
  // the member's own destructor, they would outlive that step.
  void TearDown() override {
    instances_.clear();
    ModuleServerTest::TearDown();
  }

  // A new initialised instance of `name`; the fixture keeps it.
  IEditController* controller(const std::string& name = kMono) {
    auto [instance, err] = Instance::Create(*module_, name);
    EXPECT_FALSE(err) << err.Message();
    // EXPECT_FALSE records the failure but does not leave the function, so the null return is what
    // lets the caller's ASSERT_NE stop the test.
    if (err) return nullptr;
    instances_.push_back(std::move(instance));
    // The pointer is borrowed and valid until TearDown. A later call may grow the vector, which
    // moves the unique_ptrs but not the instances they point to.
    return instances_.back()->controller();
  }
  IPlugView* editor(const std::string& name = kMono) {
    IEditController* edit = controller(name);
    return edit ? edit->lpVtbl->createView(edit, ViewType::kEditor) : nullptr;
  }
  std::unique_ptr<HostWindow> window(int width = 147, int height = 129) {
    auto [opened, err] = HostWindow::Open(width, height, "editor test");
    EXPECT_FALSE(err) << err.Message();
    // A structured binding is not moved implicitly on return, so the unique_ptr needs the explicit
    // move. Callers check the result with ASSERT_TRUE before using it.
    return std::move(opened);
  }
  static ViewRect sizeOf(IPlugView* view) {
    // No expected rectangle has these values, so a getSize that reports success without writing
    // anything still fails the comparison.
    ViewRect rect{-1, -1, -1, -1};
    EXPECT_EQ(view->lpVtbl->getSize(view, &rect), kResultOk);
    return rect;
  }
  static void* parentOf(const HostWindow& window) {
    // An X11 window id is a number, not an address. It travels in the void* parent argument by
    // value, widened to pointer size first.
    return reinterpret_cast<void*>(uintptr_t(window.Id()));
  }
  // The children of `window` as the server sees them.
  xcb_get_geometry_reply_t geometry(uint32_t window) {
    xcb_get_geometry_reply_t result{};
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(client_->Conn(), xcb_get_geometry(client_->Conn(), window), nullptr);
    // A failed request has no reply and leaves the result all zero, which then fails the callers'
    // width and height checks.
    if (reply != nullptr) result = *reply;
    // xcb allocates replies with malloc and leaves them to the caller; free accepts the null of a
    // failed request.
    std::free(reply);
    return result;
  }

  std::vector<std::unique_ptr<Instance>> instances_;
};

TEST_F(EditorTest, EveryClassOffersAnEditorOfItsPanelSizeAndNothingElse) {
  struct Case {
    // The 2009 class is one pixel taller than the other three, 130 instead of 129, so the size has
    // to follow the class.
    const char* name;
    ViewRect size;
  } cases[] = {
      {"Ring Modulator Mono", {0, 0, 147, 129}},
      {"Ring Modulator Stereo", {0, 0, 147, 129}},
      {"Ring Modulator Quad", {0, 0, 147, 129}},
      {"Ring Modulator Mono (2009)", {0, 0, 147, 130}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IEditController* edit = controller(c.name);
    ASSERT_NE(edit, nullptr);
    // The view name has to match exactly: another case, an empty string, a trailing space and a
    // null pointer each give no view.
    for (const char* other : {"Editor", "", "editor ", static_cast<const char*>(nullptr)}) {
      EXPECT_EQ(edit->lpVtbl->createView(edit, other), nullptr) << (other ? other : "(null)");
    }
    IPlugView* view = edit->lpVtbl->createView(edit, ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(sizeOf(view), c.size);
    EXPECT_EQ(view->lpVtbl->isPlatformTypeSupported(view, kPlatformTypeX11EmbedWindowID),
              kResultTrue);
    EXPECT_EQ(view->lpVtbl->isPlatformTypeSupported(view, kPlatformTypeHWND), kResultFalse);
    void* scale = nullptr;
    // A successful queryInterface adds a reference. It is given back below, or the final release
    // of the view could not return 0.
    ASSERT_EQ(view->lpVtbl->queryInterface(view, kIID_IPlugViewContentScaleSupport.data(), &scale),
              kResultOk);
    ASSERT_NE(scale, nullptr);
    static_cast<IPlugViewContentScaleSupport*>(scale)->lpVtbl->release(
        static_cast<IPlugViewContentScaleSupport*>(scale));
    // Not resizable: the constraint check refuses and leaves the rectangle alone.
    EXPECT_EQ(view->lpVtbl->canResize(view), kResultFalse);
    ViewRect proposal{0, 0, 300, 300};
    EXPECT_EQ(view->lpVtbl->checkSizeConstraint(view, &proposal), kResultFalse);
    EXPECT_EQ(proposal, (ViewRect{0, 0, 300, 300}));
    EXPECT_EQ(view->lpVtbl->release(view), 0u);
  }
}

TEST_F(EditorTest, AttachRefusesBadArgumentsAndASecondAttachment) {
  IPlugView* view = editor();
  ASSERT_NE(view, nullptr);
  // The frame is given a pointer to the loop, so the loop is declared first and destroyed last.
  // The view has to let go of both before the test returns.
  RunLoop loop;
  PlugFrame frame(&loop);
  ASSERT_EQ(view->lpVtbl->setFrame(view, frame.face()), kResultOk);
  auto host = window();
  ASSERT_TRUE(host);

  // A missing parent or type is an invalid argument, while a well-formed but unsupported type is
  // only refused. None of the three may leave the view half attached, which the removed() and
  // timer checks after them confirm.
  EXPECT_EQ(view->lpVtbl->attached(view, nullptr, kPlatformTypeX11EmbedWindowID), kInvalidArgument);
  EXPECT_EQ(view->lpVtbl->attached(view, parentOf(*host), nullptr), kInvalidArgument);
  EXPECT_EQ(view->lpVtbl->attached(view, parentOf(*host), kPlatformTypeHWND), kResultFalse);
  EXPECT_EQ(view->lpVtbl->removed(view), kResultFalse);  // still detached
  EXPECT_TRUE(loop.RegisteredIntervals().empty());

  ASSERT_EQ(view->lpVtbl->attached(view, parentOf(*host), kPlatformTypeX11EmbedWindowID),
            kResultOk);
  EXPECT_EQ(view->lpVtbl->attached(view, parentOf(*host), kPlatformTypeX11EmbedWindowID),
            kResultFalse);
  EXPECT_EQ(view->lpVtbl->removed(view), kResultOk);
  EXPECT_EQ(view->lpVtbl->removed(view), kResultFalse);
  // The refused second attachment must not have added a timer of its own: one removed() leaves the
  // loop with none.
  EXPECT_TRUE(loop.Timers().empty());
  // Detached again, it attaches again.
  EXPECT_EQ(view->lpVtbl->attached(view, parentOf(*host), kPlatformTypeX11EmbedWindowID),
            kResultOk);
  EXPECT_EQ(view->lpVtbl->removed(view), kResultOk);
  // Setting a null frame makes the view drop the one it held, so the frame's count can be checked
  // for 0 at the end.
  EXPECT_EQ(view->lpVtbl->setFrame(view, nullptr), kResultOk);
  EXPECT_EQ(view->lpVtbl->release(view), 0u);
  EXPECT_EQ(frame.References(), 0u);
}

TEST_F(EditorTest, OnSizeChecksTheRectangleAndKeepsTheFixedSize) {
  IPlugView* view = editor();
  ASSERT_NE(view, nullptr);
  // The cases share one view and run in order, so each `after` builds on the case before. The
  // accepted rectangle comes last because it moves the view's origin. It passes since 152 - 5 =
  // 147 and 136 - 7 = 129. In the overflow case the width would be 2147483647 + 2147483648 =
  // 4294967295, which does not fit an int32.
  struct Case {
    const char* name;
    ViewRect rect;
    tresult want;
    ViewRect after;
  } cases[] = {
      {"zero width", {10, 10, 10, 50}, kInvalidArgument, {0, 0, 147, 129}},
      {"negative height", {0, 50, 147, 10}, kInvalidArgument, {0, 0, 147, 129}},
      {"too large for int32",
       {-2147483647 - 1, 0, 2147483647, 10},
       kInvalidArgument,
       {0, 0, 147, 129}},
      {"another size", {0, 0, 300, 200}, kResultFalse, {0, 0, 147, 129}},
      {"its own size at another origin", {5, 7, 152, 136}, kResultOk, {5, 7, 152, 136}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // onSize takes a pointer to a mutable rectangle, and the table entry is const here, so each
    // case passes a copy.
    ViewRect rect = c.rect;
    EXPECT_EQ(view->lpVtbl->onSize(view, &rect), c.want);
    EXPECT_EQ(sizeOf(view), c.after);
  }
  EXPECT_EQ(view->lpVtbl->onSize(view, nullptr), kInvalidArgument);
  EXPECT_EQ(view->lpVtbl->release(view), 0u);
}

TEST_F(EditorTest, AttachedEditorRunsOnA40MsTimerInAnXEmbedChild) {
  IPlugView* view = editor();
  ASSERT_NE(view, nullptr);
  RunLoop loop;
  PlugFrame frame(&loop);
  ASSERT_EQ(view->lpVtbl->setFrame(view, frame.face()), kResultOk);
  auto host = window();
  ASSERT_TRUE(host);
  ASSERT_EQ(view->lpVtbl->attached(view, parentOf(*host), kPlatformTypeX11EmbedWindowID),
            kResultOk);
  // Attaching registers exactly one timer, every 40 ms, with the run loop reached through the
  // frame.
  EXPECT_EQ(loop.RegisteredIntervals(), std::vector<uint64_t>{40});
  EXPECT_TRUE(frame.ResizeRequests().empty());  // already at its size

  host->Sync();
  host->Sync();
  const uint32_t child = host->Client();
  ASSERT_NE(child, 0u);
  // Asks the server through the fixture's own client, so the answer does not rest on what the host
  // window has recorded.
  EXPECT_EQ(client_->Children(host->Id()), std::vector<uint32_t>{child});
  const auto info = client_->GetProperty(child, client_->Atom("_XEMBED_INFO"));
  EXPECT_EQ(info.type, client_->Atom("_XEMBED_INFO"));
  EXPECT_EQ(info.format, 32);
  ASSERT_EQ(info.bytes.size(), 8u);
  // The size check above makes both reads valid: format 32 with 8 bytes is two 32-bit words, and
  // xcb delivers them in the client's byte order.
  const auto* words = reinterpret_cast<const uint32_t*>(info.bytes.data());
  EXPECT_EQ(words[0], 0u);  // version
  EXPECT_EQ(words[1], 1u);  // mapped
  EXPECT_TRUE(host->ClientHasEmbedInfo());
  EXPECT_TRUE(host->ClientMapped());
  const auto shape = geometry(child);
  EXPECT_EQ(shape.width, 147);
  EXPECT_EQ(shape.height, 129);

  // The timer drives the editor; it keeps showing its panel.
  for (int i = 0; i < 5; ++i) loop.RunFor(40);
  auto [image, err] = host->Capture();
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(image.width, 147);
  EXPECT_EQ(image.height, 129);

  EXPECT_EQ(view->lpVtbl->removed(view), kResultOk);
  EXPECT_EQ(loop.UnregisterCalls(), 1);
  // The host window has to catch up with the server before Client() can show that the child is
  // gone.
  host->Sync();
  EXPECT_EQ(host->Client(), 0u);
  EXPECT_TRUE(client_->Children(host->Id()).empty());
  EXPECT_EQ(view->lpVtbl->release(view), 0u);
}

TEST_F(EditorTest, WithoutAFrameOrRunLoopTheEditorRefusesToAttachAndLeavesNoWindow) {
  IPlugView* view = editor();
  ASSERT_NE(view, nullptr);
  auto host = window();
  ASSERT_TRUE(host);
  // The editor needs a run loop for its timer and gets it from the frame, so this frame is as
  // little use to it as none.
  PlugFrame frameWithoutLoop(nullptr);
  struct Case {
    const char* name;
    IPlugFrame* frame;
  } cases[] = {{"no frame", nullptr}, {"a frame without IRunLoop", frameWithoutLoop.face()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(view->lpVtbl->setFrame(view, c.frame), kResultOk);
    EXPECT_EQ(view->lpVtbl->attached(view, parentOf(*host), kPlatformTypeX11EmbedWindowID),
              kResultFalse);
    // removed() succeeds only on an attached view, so this refusal shows that the failed attach
    // left it detached and ready for the next case.
    EXPECT_EQ(view->lpVtbl->removed(view), kResultFalse);
    host->Sync();
    EXPECT_TRUE(client_->Children(host->Id()).empty());
  }
  // With a run loop it attaches as usual.
  RunLoop loop;
  PlugFrame frame(&loop);
  ASSERT_EQ(view->lpVtbl->setFrame(view, frame.face()), kResultOk);
  EXPECT_EQ(view->lpVtbl->attached(view, parentOf(*host), kPlatformTypeX11EmbedWindowID),
            kResultOk);
  // Released while still attached: this one call has to detach the editor and drop the frame. The
  // frame without a loop was already let go when setFrame replaced it.
  EXPECT_EQ(view->lpVtbl->release(view), 0u);
  EXPECT_EQ(frameWithoutLoop.References(), 0u);
  EXPECT_EQ(frame.References(), 0u);
}

TEST_F(EditorTest, ReleasingTheLastReferenceWhileAttachedRemovesTheEditorOnce) {
  IPlugView* view = editor();
  ASSERT_NE(view, nullptr);
  RunLoop loop;
  PlugFrame frame(&loop);
  ASSERT_EQ(view->lpVtbl->setFrame(view, frame.face()), kResultOk);
  auto host = window();
  ASSERT_TRUE(host);
  ASSERT_EQ(view->lpVtbl->attached(view, parentOf(*host), kPlatformTypeX11EmbedWindowID),
            kResultOk);
  loop.Tick();
  ASSERT_EQ(loop.Timers().size(), 1u);

  // There is no removed() before this, so the last release has to do its work: stop the timer,
  // destroy the window and drop the frame and the loop. One unregister call shows the cleanup does
  // not run twice.
  EXPECT_EQ(view->lpVtbl->release(view), 0u);
  EXPECT_TRUE(loop.Timers().empty());
  EXPECT_EQ(loop.UnregisterCalls(), 1);
  EXPECT_EQ(frame.References(), 0u);
  EXPECT_EQ(loop.References(), 0u);
  host->Sync();
  EXPECT_EQ(host->Client(), 0u);
  EXPECT_TRUE(client_->Children(host->Id()).empty());
  // The instance lives on for its host.
  IEditController* edit = instances_.back()->controller();
  // The view's end must not take the controller with it; it still answers with its two parameters.
  EXPECT_EQ(edit->lpVtbl->getParameterCount(edit), 2);
}

TEST_F(EditorTest, ContentScaleAsksTheHostFrameForTheScaledSize) {
  struct Case {
    const char* name;
    // A factor set while detached is only remembered, and the request to the frame follows on
    // attaching. Set while attached, it asks at once. Both orders must end in the same single
    // request.
    bool beforeAttach;
  } cases[] = {{"scaled before attached", true}, {"scaled while attached", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IPlugView* view = editor();
    ASSERT_NE(view, nullptr);
    void* face = nullptr;
    ASSERT_EQ(view->lpVtbl->queryInterface(view, kIID_IPlugViewContentScaleSupport.data(), &face),
              kResultOk);
    auto* scaling = static_cast<IPlugViewContentScaleSupport*>(face);
    RunLoop loop;
    PlugFrame frame(&loop);
    ASSERT_EQ(view->lpVtbl->setFrame(view, frame.face()), kResultOk);
    auto host = window();
    ASSERT_TRUE(host);
    if (c.beforeAttach) {
      EXPECT_EQ(scaling->lpVtbl->setContentScaleFactor(scaling, 2), kResultOk);
      EXPECT_EQ(sizeOf(view), (ViewRect{0, 0, 147, 129}));  // until the host agrees
      EXPECT_TRUE(frame.ResizeRequests().empty());
    }
    ASSERT_EQ(view->lpVtbl->attached(view, parentOf(*host), kPlatformTypeX11EmbedWindowID),
              kResultOk);
    if (!c.beforeAttach) {
      EXPECT_EQ(scaling->lpVtbl->setContentScaleFactor(scaling, 2), kResultOk);
    }
    // Twice the panel: 2 * 147 = 294 and 2 * 129 = 258. A second entry would mean that the editor
    // asked again for a size it already had.
    EXPECT_EQ(frame.ResizeRequests(), std::vector<ViewRect>{(ViewRect{0, 0, 294, 258})});
    // The view accepts only its own size in onSize, so success here means that the factor has
    // already changed which size that is.
    EXPECT_EQ(frame.LastOnSizeResult(), kResultOk);
    EXPECT_EQ(sizeOf(view), (ViewRect{0, 0, 294, 258}));
    host->Sync();
    const auto shape = geometry(host->Client());
    EXPECT_EQ(shape.width, 294);
    EXPECT_EQ(shape.height, 258);
    EXPECT_EQ(view->lpVtbl->removed(view), kResultOk);
    // This reference came from queryInterface and counts towards the same view, so it goes first
    // for the release below to reach 0.
    scaling->lpVtbl->release(scaling);
    EXPECT_EQ(view->lpVtbl->release(view), 0u);
  }
}

TEST_F(EditorTest, ContentScaleRefusesFactorsOutsideItsRange) {
  IPlugView* view = editor();
  ASSERT_NE(view, nullptr);
  void* face = nullptr;
  ASSERT_EQ(view->lpVtbl->queryInterface(view, kIID_IPlugViewContentScaleSupport.data(), &face),
            kResultOk);
  auto* scaling = static_cast<IPlugViewContentScaleSupport*>(face);
  // Zero, negative and non-finite factors are invalid arguments; 0.4 and 8.5 are proper numbers
  // but out of range, so they are only refused. The value 8 shows that the upper bound belongs to
  // the range. NaN needs its own case because every ordered comparison with it is false, so a
  // check such as `factor <= 0` lets it through.
  struct Case {
    float factor;
    tresult want;
  } cases[] = {{0, kInvalidArgument},
               {-1, kInvalidArgument},
               {std::numeric_limits<float>::quiet_NaN(), kInvalidArgument},
               {std::numeric_limits<float>::infinity(), kInvalidArgument},
               {0.4f, kResultFalse},
               {8.5f, kResultFalse},
               {8, kResultOk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(scaling->lpVtbl->setContentScaleFactor(scaling, c.factor), c.want);
  }
  scaling->lpVtbl->release(scaling);
  EXPECT_EQ(view->lpVtbl->release(view), 0u);
}

TEST_F(EditorTest, TheHarnessHostShowsTheScaledEditorInItsWindow) {
  IPlugView* view = editor("Ring Modulator Mono (2009)");
  ASSERT_NE(view, nullptr);
  // The last argument is the content scale. With the 2009 panel the height becomes 2 * 130 = 260,
  // which tells it apart from the 258 of the other classes.
  auto [host, err] = EditorHost::Open(view, "scaled", 2);
  view->lpVtbl->release(view);  // the host holds its own
  ASSERT_FALSE(err) << err.Message();
  // 100 ms spans two periods of the 40 ms timer, enough for the check below that it has fired.
  host->Run(100);
  EXPECT_EQ(host->ResizeRequests(), std::vector<ViewRect>{(ViewRect{0, 0, 294, 260})});
  EXPECT_EQ(host->Window().Width(), 294);
  EXPECT_EQ(host->Window().Height(), 260);
  EXPECT_EQ(host->Loop().RegisteredIntervals(), std::vector<uint64_t>{40});
  EXPECT_GT(host->Loop().TimerCalls(), 0u);
  auto [image, captureErr] = host->Window().Capture();
  ASSERT_FALSE(captureErr) << captureErr.Message();
  EXPECT_EQ(image.width, 294);
  EXPECT_EQ(image.height, 260);
}

TEST_F(EditorTest, TheHarnessHostRunsUntilItsWindowIsAskedToClose) {
  IPlugView* view = editor();
  ASSERT_NE(view, nullptr);
  auto [host, err] = EditorHost::Open(view, "closing");
  view->lpVtbl->release(view);
  ASSERT_FALSE(err) << err.Message();
  // The request has to be made before Run: with -1 there is no time limit, and this thread could
  // not ask for the close while it waits there.
  host->Window().RequestClose();
  host->Run(-1);  // returns once the close request arrived
  EXPECT_TRUE(host->Window().CloseRequested());
}

// Iterating the directory opens a descriptor of its own, which is counted too. As this happens on
// each call, two results can be compared with each other, but neither is the exact number in use
// otherwise.
size_t openDescriptors() {
  return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                              std::filesystem::directory_iterator()));
}

TEST_F(EditorTest, OpeningAndClosingTheEditorAHundredTimesLeavesNothingBehind) {
  IEditController* edit = controller();
  ASSERT_NE(edit, nullptr);
  // A first round loads everything that lives once per process.
  for (int round = 0; round < 2; ++round) {
    IPlugView* view = edit->lpVtbl->createView(edit, ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto [host, err] = EditorHost::Open(view, "warm-up");
    view->lpVtbl->release(view);
    ASSERT_FALSE(err) << err.Message();
    host->Run(50);
  }
  // Taken after the last warm-up host has gone out of scope and closed, so the baseline holds only
  // what stays open for the process.
  const size_t descriptors = openDescriptors();
  // All the views come from one controller, and each host closes at the end of its round. Rounds
  // 0, 10, up to 90 run for 50 ms, past one 40 ms period; the others close before the timer is
  // due, so both ways of closing are covered.
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    IPlugView* view = edit->lpVtbl->createView(edit, ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    auto [host, err] = EditorHost::Open(view, "again");
    view->lpVtbl->release(view);
    ASSERT_FALSE(err) << err.Message();
    // Every tenth time long enough for the editor's timer to run.
    host->Run(i % 10 == 0 ? 50 : 0);
    // Even in a round with no running time the editor's window must already be embedded, or the
    // test would only be opening empty hosts.
    ASSERT_NE(host->Window().Client(), 0u);
  }
  EXPECT_EQ(openDescriptors(), descriptors);
  // No editor window is left on the server.
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
      client_->Conn(), xcb_query_tree(client_->Conn(), client_->Screen().root), nullptr);
  ASSERT_NE(tree, nullptr);
  // Host windows are children of the root, so a leftover one would be counted here. The test must
  // therefore keep no window of its own open at this point.
  EXPECT_EQ(xcb_query_tree_children_length(tree), 0);
  std::free(tree);
}

}  // namespace
}  // namespace orvane::host::testing
