// The plug view as a host sees it: creation, its two faces, attachment, the rectangle and its
// checks, input forwarding, and its life against the instance's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plug_frame.h"
#include "run_loop.h"
#include "view_fixture.h"

namespace orvane::bridge::viewtest {
namespace {

using ::testing::ElementsAre;
using namespace vst3;

// Drives the view through its function tables and compares what comes back with two other records:
// the journal's lists of editor and host calls, and the state of the bridge behind the view. A
// typical test creates an instance and a view, sets fields of the global script to choose how the
// editor answers, makes its calls, and gives back both references. A changed script field stays in
// force for the later steps of a test until it is set back, so the order of the steps matters. The
// journal is mostly compared as an exact sequence, so an extra editor call fails a test just as a
// missing one does.
constexpr int32 kMax = std::numeric_limits<int32>::max();
constexpr int32 kMin = std::numeric_limits<int32>::min();

TEST_F(ViewTest, OnlyTheEditorViewIsMadeAndItsSizeIsValidBeforeAttaching) {
  Component* object = create("test.plain-editor");
  // The cast gives the null entry the same type as the string literals; a bare nullptr would leave
  // the braced list without one element type. The names also cover an empty string, a different
  // case and a longer name with the right prefix, so the match has to be exact.
  for (const char* name : {static_cast<const char*>(nullptr), "", "Editor", "editor2", "param"}) {
    SCOPED_TRACE(name ? name : "(null)");
    EXPECT_EQ(createView(object, name), nullptr);
  }
  EXPECT_TRUE(journal.hostCalls.empty()) << "other names never reach the instance";
  EXPECT_FALSE(journal.context);

  // Making the view creates the editor and asks it once for its initial size. The rectangle then
  // starts at the origin, with 300x200 as its right and bottom edges, although nothing has been
  // attached.
  IPlugView* view = createView(object);
  ASSERT_NE(view, nullptr);
  EXPECT_THAT(journal.hostCalls, ElementsAre("IEditController.createView:0"));
  EXPECT_THAT(journal.editorCalls, ElementsAre("InitialSize"));
  EXPECT_EQ(sizeOf(view), (ViewRect{0, 0, 300, 200}));
  EXPECT_EQ(view->lpVtbl->getSize(view, nullptr), kInvalidArgument);
  EXPECT_EQ(bridgeOf(view)->attachment, editorDetached);
  EXPECT_EQ(release(view), 0u);
  EXPECT_EQ(journal.editorsDestroyed, 1);
  componentRelease(object);
}

TEST_F(ViewTest, NoViewWithoutAnEditorOrWithAnEmptyInitialSize) {
  struct Case {
    const char* name;
    const char* classID;
    bool noEditor;
    editor::EditorSize initial;
  };
  // The first two rows have a valid size but no editor, one because of the class and one because
  // of the script. The other three have an editor whose size is unusable in just one dimension, so
  // checking only width or only height would let a row through.
  const Case cases[] = {
      {"processor without editor", "test.no-editor", false, {300, 200}},
      {"CreateEditor gives null", "test.plain-editor", true, {300, 200}},
      {"zero width", "test.plain-editor", false, {0, 129}},
      {"zero height", "test.plain-editor", false, {147, 0}},
      {"negative width", "test.plain-editor", false, {-5, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script.noEditor = c.noEditor;
    script.initial = c.initial;
    // The journal is cleared for each row because terminates is a running count, and the check at
    // the end of the loop expects exactly 1.
    journal = ViewJournal{};
    Component* object = create(c.classID);
    EXPECT_EQ(createView(object), nullptr);
    // The one reference left is the caller's own. A view that failed halfway and kept its
    // reference to the instance would show 2 here, and the release below would then not end the
    // instance.
    EXPECT_EQ(object->refCount.load(), 1) << "no reference is left behind";
    componentRelease(object);
    EXPECT_EQ(journal.terminates, 1);
  }
}

TEST_F(ViewTest, TheContentScaleFaceIsOfferedOnlyForAScalableEditor) {
  Component* plainObject = create("test.plain-editor");
  Component* scalableObject = create("test.interactive-editor");
  IPlugView* plain = createView(plainObject);
  IPlugView* scalable = createView(scalableObject);

  // A non-null marker goes in, so the null check below proves that a refused query clears the
  // output pointer rather than leaving it untouched.
  void* obj = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(plain->lpVtbl->queryInterface(plain, kIID_IPlugViewContentScaleSupport.data(), &obj),
            kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(plain->lpVtbl->queryInterface(plain, nullptr, &obj), kInvalidArgument);
  EXPECT_EQ(plain->lpVtbl->queryInterface(plain, kIID_IPlugView.data(), nullptr), kInvalidArgument);
  // The plain view does not hand out the scale face, so the bridge function is called directly
  // with the view's handle. It has to refuse by itself, without relying on the face being absent.
  EXPECT_EQ(PlugViewScale(handleOf(plain), 2), kResultFalse) << "not scalable";

  ASSERT_EQ(
      scalable->lpVtbl->queryInterface(scalable, kIID_IPlugViewContentScaleSupport.data(), &obj),
      kResultOk);
  auto* scale = static_cast<IPlugViewContentScaleSupport*>(obj);
  // Asking the scale face for FUnknown must give the address of the view itself, since COM-style
  // identity is decided by comparing that pointer. This query also takes a reference, which the
  // releases at the end account for.
  void* back = nullptr;
  ASSERT_EQ(scale->lpVtbl->queryInterface(scale, kIID_FUnknown.data(), &back), kResultOk);
  EXPECT_EQ(back, scalable) << "both faces lead to the one view";

  struct Case {
    float factor;
    tresult expected;
  };
  // NaN compares false with every number, so a check for factors at or below zero would not catch
  // it, and infinity passes such a check as well. The last two rows show that factors both above
  // and below 1 are accepted.
  const Case cases[] = {{0.0f, kInvalidArgument},
                        {-1.0f, kInvalidArgument},
                        {std::nanf(""), kInvalidArgument},
                        {std::numeric_limits<float>::infinity(), kInvalidArgument},
                        {2.0f, kResultOk},
                        {0.75f, kResultOk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    EXPECT_EQ(scale->lpVtbl->setContentScaleFactor(scale, c.factor), c.expected);
  }
  EXPECT_THAT(journal.editorCalls,
              ElementsAre("InitialSize", "InitialSize", "Scale 2", "Scale 0.75"))
      << "rejected factors never reach the editor";
  // A valid factor that the editor turns down gives kResultFalse, which keeps it apart from the
  // kInvalidArgument of a factor that fails the check.
  script.scaleError = NewError("no such scale");
  EXPECT_EQ(scale->lpVtbl->setContentScaleFactor(scale, 3), kResultFalse);

  // Both faces share one count. Creation and the two successful queries make 3, so releasing
  // through the scale face leaves 2, and the two releases through the view bring it to 0.
  EXPECT_EQ(scale->lpVtbl->release(scale), 2u);
  EXPECT_EQ(release(scalable), 1u);
  EXPECT_EQ(release(scalable), 0u);
  release(plain);
  componentRelease(plainObject);
  componentRelease(scalableObject);
}

TEST_F(ViewTest, AttachChecksItsArgumentsAndThePlatform) {
  Component* object = create("test.plain-editor");
  IPlugView* view = createView(object);

  EXPECT_EQ(view->lpVtbl->isPlatformTypeSupported(view, nullptr), kResultFalse);
  EXPECT_EQ(view->lpVtbl->isPlatformTypeSupported(view, "X11EmbedWindowID"), kResultTrue);
  EXPECT_EQ(view->lpVtbl->isPlatformTypeSupported(view, "HWND"), kResultFalse);

  struct Case {
    const char* name;
    uintptr_t parent;
    const char* type;
    tresult expected;
  };
  // Null arguments are invalid, while a well-formed name of another platform is merely refused.
  // The last row differs from the supported name only in case.
  const Case cases[] = {
      {"null parent", 0, "X11EmbedWindowID", kInvalidArgument},
      {"null type", 42, nullptr, kInvalidArgument},
      {"unsupported platform", 42, "HWND", kResultFalse},
      {"platform names are exact", 42, "x11embedwindowid", kResultFalse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(attach(view, c.parent, c.type), c.expected);
    EXPECT_EQ(bridgeOf(view)->attachment, editorDetached);
  }
  EXPECT_THAT(journal.editorCalls, ElementsAre("InitialSize")) << "Attach was never called";
  release(view);
  componentRelease(object);
}

TEST_F(ViewTest, ASecondAttachIsRefusedAndRemovedAnswersOnlyOnce) {
  Component* object = create("test.plain-editor");
  IPlugView* view = createView(object);
  // Dropping the createView entry lets the host call list below start at the first attach.
  journal.hostCalls.clear();

  // The three parents differ so that the journal shows which attach reached the editor. 0x2a00001
  // is 44040193 and 0x2a00003 is 44040195; 44040194 must not appear.
  EXPECT_EQ(attach(view, 0x2a00001), kResultOk);
  EXPECT_EQ(bridgeOf(view)->attachment, editorAttached);
  EXPECT_EQ(attach(view, 0x2a00002), kResultFalse);
  EXPECT_EQ(removed(view), kResultOk);
  EXPECT_EQ(removed(view), kResultFalse);
  EXPECT_EQ(attach(view, 0x2a00003), kResultOk) << "a removed view can be attached again";
  EXPECT_EQ(removed(view), kResultOk);

  EXPECT_THAT(journal.editorCalls,
              ElementsAre("InitialSize", "Attach X11EmbedWindowID 44040193", "Remove",
                          "Attach X11EmbedWindowID 44040195", "Remove"));
  // The host list has six entries but the editor list only four calls after InitialSize. The
  // refused attach and the second removed do enter the instance, and are turned away before the
  // editor is called.
  EXPECT_THAT(journal.hostCalls,
              ElementsAre("IPlugView.attached:0", "IPlugView.attached:0", "IPlugView.removed:0",
                          "IPlugView.removed:0", "IPlugView.attached:0", "IPlugView.removed:0"));
  release(view);
  componentRelease(object);
}

TEST_F(ViewTest, AFailedOrFaultingAttachLeavesTheViewDetached) {
  host::RunLoop loop;
  host::PlugFrame frame(&loop);
  Component* object = create("test.plain-editor");
  IPlugView* view = createView(object);
  // The frame must be set before attaching, because StartTimer reaches the run loop through it and
  // the script starts its timers inside Attach.
  view->lpVtbl->setFrame(view, frame.face());
  // The editor starts two timers before it fails; both must be stopped.
  script.duringAttach = [] {
    for (int i = 0; i < 2; ++i) {
      auto [stop, err] = context().StartTimer(std::chrono::milliseconds(40), [] {});
      EXPECT_FALSE(err) << err.Message();
    }
  };
  script.attachError = NewError("no window");
  EXPECT_EQ(attach(view), kResultFalse);
  EXPECT_EQ(bridgeOf(view)->attachment, editorDetached);
  // A timer that outlived the failed attach would keep ticking for an editor that is not attached.
  // The host's list must be empty, and the count of 2 shows that each timer was unregistered once.
  EXPECT_TRUE(loop.Timers().empty());
  EXPECT_EQ(loop.UnregisterCalls(), 2);

  // The error is cleared so that the next failure can come only from the fault. The exception must
  // not cross into the host: it is reported on stderr and the call answers kResultFalse.
  script.attachError = {};
  script.faultInAttach = true;
  testing::internal::CaptureStderr();
  EXPECT_EQ(attach(view), kResultFalse);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("orvane: panic in PlugViewAttach: attach exploded"));
  EXPECT_EQ(bridgeOf(view)->attachment, editorDetached);
  EXPECT_TRUE(loop.Timers().empty());
  EXPECT_TRUE(bridgeOf(view)->timers.empty());

  script.faultInAttach = false;
  script.duringAttach = nullptr;
  EXPECT_EQ(attach(view), kResultOk) << "the view can still be attached";
  EXPECT_EQ(removed(view), kResultOk);
  release(view);
  componentRelease(object);
  // The loop and the frame live on this test's stack, so references to them must be gone before
  // they go out of scope. The failed attaches must not have leaked one.
  EXPECT_EQ(frame.References(), 0u);
  EXPECT_EQ(loop.References(), 0u);
}

TEST_F(ViewTest, OnSizeChecksTheRectangleAndAdoptsWhatTheEditorAccepts) {
  Component* object = create("test.plain-editor");
  IPlugView* view = createView(object);
  struct Case {
    const char* name;
    ViewRect proposed;
    bool editorRefuses;
    tresult expected;
    ViewRect after;
  };
  const ViewRect initial{0, 0, 300, 200};
  // The rows run in order on one view, so a rejected row must leave the initial rectangle in
  // place. From kMin to kMax the width is 4294967295, and from -10 to kMax the height is
  // 2147483657; both exceed int32 although every edge fits. The last row starts at -1 and ends at
  // kMax - 1, which is exactly 2147483647 wide and therefore still valid.
  const Case cases[] = {
      {"zero width", {10, 10, 10, 50}, false, kInvalidArgument, initial},
      {"negative height", {0, 50, 100, 10}, false, kInvalidArgument, initial},
      {"width beyond int32", {kMin, 0, kMax, 10}, false, kInvalidArgument, initial},
      {"height beyond int32", {0, -10, 10, kMax}, false, kInvalidArgument, initial},
      {"editor refuses", {0, 0, 640, 480}, true, kResultFalse, initial},
      {"accepted", {0, 0, 300, 200}, false, kResultOk, {0, 0, 300, 200}},
      {"origin kept", {5, 6, 305, 206}, false, kResultOk, {5, 6, 305, 206}},
      {"largest size", {-1, 0, kMax - 1, 1}, false, kResultOk, {-1, 0, kMax - 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script.resizeError = c.editorRefuses ? NewError("fixed size") : Error{};
    ViewRect proposed = c.proposed;
    EXPECT_EQ(view->lpVtbl->onSize(view, &proposed), c.expected);
    EXPECT_EQ(sizeOf(view), c.after);
  }
  EXPECT_EQ(view->lpVtbl->onSize(view, nullptr), kInvalidArgument);
  // The refused 640x480 is listed because the editor itself turned it down. The two 300x200
  // entries come from different origins: the editor is told only the size, and the view keeps the
  // position.
  EXPECT_THAT(journal.editorCalls, ElementsAre("InitialSize", "Resize 640x480", "Resize 300x200",
                                               "Resize 300x200", "Resize 2147483647x1"))
      << "sizes that fail the checks never reach the editor";
  release(view);
  componentRelease(object);
}

TEST_F(ViewTest, CheckSizeConstraintAsksOnlyAResizableEditor) {
  Component* plainObject = create("test.plain-editor");
  IPlugView* plain = createView(plainObject);
  EXPECT_EQ(plain->lpVtbl->canResize(plain), kResultFalse);
  ViewRect rect{0, 0, 500, 400};
  // Without a resizable editor the answer is kResultFalse and the proposal comes back unchanged.
  EXPECT_EQ(plain->lpVtbl->checkSizeConstraint(plain, &rect), kResultFalse);
  EXPECT_EQ(rect, (ViewRect{0, 0, 500, 400}));

  Component* object = create("test.interactive-editor");
  IPlugView* view = createView(object);
  EXPECT_EQ(view->lpVtbl->canResize(view), kResultTrue);
  // The editor keeps at least 100x80 and answers 0x0 for anything wider than 1000.
  script.constrain = [](editor::EditorSize size) {
    if (size.Width > 1000) return editor::EditorSize{0, 0};
    return editor::EditorSize{std::max(size.Width, 100), std::max(size.Height, 80)};
  };
  struct Case {
    const char* name;
    ViewRect proposed;
    tresult expected;
    ViewRect after;
  };
  // The editor sees only a size, and its answer is added to the proposed left and top. The first
  // row proposes 50x20, gets 100x80 and ends at 10 + 100 and 20 + 80. In the overflow row the
  // width of 10 grows to 100, and kMax - 50 + 100 no longer fits in int32, so the proposal must
  // stay as it was. Unlike onSize, a zero size is allowed here, since the editor may enlarge it.
  const Case cases[] = {
      {"grown to the minimum", {10, 20, 60, 40}, kResultOk, {10, 20, 110, 100}},
      {"kept", {0, 0, 300, 200}, kResultOk, {0, 0, 300, 200}},
      {"zero size is passed on", {7, 7, 7, 7}, kResultOk, {7, 7, 107, 87}},
      {"editor gives 0x0", {0, 0, 2000, 10}, kResultFalse, {0, 0, 2000, 10}},
      {"result overflows at the origin",
       {kMax - 50, 0, kMax - 40, 10},
       kResultFalse,
       {kMax - 50, 0, kMax - 40, 10}},
      {"size beyond int32", {kMin, 0, kMax, 10}, kInvalidArgument, {kMin, 0, kMax, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewRect proposed = c.proposed;
    EXPECT_EQ(view->lpVtbl->checkSizeConstraint(view, &proposed), c.expected);
    EXPECT_EQ(proposed, c.after);
  }
  EXPECT_EQ(view->lpVtbl->checkSizeConstraint(view, nullptr), kInvalidArgument);
  EXPECT_EQ(sizeOf(view), (ViewRect{0, 0, 300, 200})) << "a constraint check resizes nothing";
  release(view);
  release(plain);
  componentRelease(object);
  componentRelease(plainObject);
}

TEST_F(ViewTest, InputReachesOnlyAnAttachedEditorThatTakesInput) {
  Component* object = create("test.interactive-editor");
  IPlugView* view = createView(object);
  // The editor does take input, so these refusals are due only to the view being detached. The
  // journal check below shows that none of the three calls reached it.
  EXPECT_EQ(view->lpVtbl->onKeyDown(view, 'a', 65, 1), kResultFalse) << "detached";
  EXPECT_EQ(view->lpVtbl->onWheel(view, 1), kResultFalse);
  EXPECT_EQ(view->lpVtbl->onFocus(view, 1), kResultFalse);

  ASSERT_EQ(attach(view), kResultOk);
  EXPECT_EQ(view->lpVtbl->onKeyDown(view, 'a', 65, 1), kResultTrue);
  // Negative codes and the lowest 16-bit value check that the arguments keep their sign on the way
  // to the editor, and 0xE9 must arrive as 233.
  EXPECT_EQ(view->lpVtbl->onKeyUp(view, 0xE9, -3, -32768), kResultTrue);
  EXPECT_EQ(view->lpVtbl->onWheel(view, -1.5f), kResultTrue);
  // Any non-zero state means focused, so 7 reaches the editor as 1.
  EXPECT_EQ(view->lpVtbl->onFocus(view, 7), kResultOk);
  EXPECT_EQ(view->lpVtbl->onFocus(view, 0), kResultOk);
  script.handleInput = false;
  EXPECT_EQ(view->lpVtbl->onKeyDown(view, 'b', 66, 0), kResultFalse) << "not handled";
  EXPECT_EQ(view->lpVtbl->onWheel(view, 2), kResultFalse);
  EXPECT_THAT(journal.editorCalls,
              ElementsAre("InitialSize", "Attach X11EmbedWindowID 42", "Key 97 65 1 down",
                          "Key 233 -3 -32768 up", "Wheel -1.5", "Focus 1", "Focus 0",
                          "Key 98 66 0 down", "Wheel 2"));
  removed(view);
  release(view);
  componentRelease(object);

  Component* plainObject = create("test.plain-editor");
  IPlugView* plain = createView(plainObject);
  ASSERT_EQ(attach(plain), kResultOk);
  EXPECT_EQ(plain->lpVtbl->onKeyDown(plain, 'a', 65, 0), kResultFalse) << "no input interface";
  EXPECT_EQ(plain->lpVtbl->onWheel(plain, 1), kResultFalse);
  EXPECT_EQ(plain->lpVtbl->onFocus(plain, 1), kResultFalse);
  // The view is released while still attached, without a call to removed first.
  release(plain);
  componentRelease(plainObject);
}

TEST_F(ViewTest, TheFrameIsHeldWhileSet) {
  host::PlugFrame a, b;
  Component* object = create("test.plain-editor");
  IPlugView* view = createView(object);
  EXPECT_EQ(view->lpVtbl->setFrame(view, a.face()), kResultOk);
  // Setting the held frame again must leave the count at 1. A second reference here would never be
  // given back, since the later change of frame releases only one.
  EXPECT_EQ(view->lpVtbl->setFrame(view, a.face()), kResultOk);
  EXPECT_EQ(a.References(), 1u) << "setting the same frame again takes no second reference";
  EXPECT_EQ(view->lpVtbl->setFrame(view, b.face()), kResultOk);
  EXPECT_EQ(a.References(), 0u);
  EXPECT_EQ(b.References(), 1u);
  EXPECT_EQ(view->lpVtbl->setFrame(view, nullptr), kResultOk);
  EXPECT_EQ(b.References(), 0u);
  view->lpVtbl->setFrame(view, a.face());
  release(view);
  EXPECT_EQ(a.References(), 0u) << "destruction releases the frame";
  componentRelease(object);
}

TEST_F(ViewTest, TheViewKeepsItsInstanceAlive) {
  Component* object = create("test.plain-editor");
  IPlugView* view = createView(object);
  // One reference is the caller's and the other belongs to the view.
  EXPECT_EQ(object->refCount.load(), 2);
  EXPECT_EQ(componentRelease(object), 1u) << "the host drops the controller first";
  EXPECT_EQ(journal.terminates, 0);
  EXPECT_EQ(attach(view), kResultOk) << "the view still works";
  EXPECT_EQ(sizeOf(view), (ViewRect{0, 0, 300, 200}));
  // The host never called removed, so this release has to do all the work: remove the editor,
  // destroy it, and give up the last reference to the instance, which then terminates.
  EXPECT_EQ(release(view), 0u);
  EXPECT_THAT(journal.editorCalls,
              ElementsAre("InitialSize", "Attach X11EmbedWindowID 42", "Remove"));
  EXPECT_EQ(journal.terminates, 1) << "the view's release ended the instance";
  EXPECT_EQ(journal.processorsDestroyed, 1);
  EXPECT_EQ(journal.editorsDestroyed, 1);
}

TEST_F(ViewTest, ReleasingAnAttachedViewRemovesTheEditorOnceAndStopsItsTimers) {
  host::RunLoop loop;
  host::PlugFrame frame(&loop);
  Component* object = create("test.plain-editor");
  IPlugView* view = createView(object);
  view->lpVtbl->setFrame(view, frame.face());
  int ticks = 0;
  script.duringAttach = [&] {
    for (int i = 0; i < 3; ++i) {
      auto [stop, err] =
          context().StartTimer(std::chrono::milliseconds(10 * (i + 1)), [&] { ++ticks; });
      EXPECT_FALSE(err) << err.Message();
    }
  };
  ASSERT_EQ(attach(view), kResultOk);
  loop.RunFor(30);
  // The timers run at 10, 20 and 30 ms, so within 30 ms the first ticks three times and the other
  // two once each.
  EXPECT_EQ(ticks, 3 + 1 + 1);
  // From here on the view alone keeps the instance alive. The journal is cleared next, so that it
  // holds only what the view's release causes.
  componentRelease(object);
  journal.hostCalls.clear();

  EXPECT_EQ(release(view), 0u);
  EXPECT_EQ(std::count(journal.editorCalls.begin(), journal.editorCalls.end(), "Remove"), 1);
  EXPECT_THAT(journal.hostCalls, ElementsAre("IPlugView.removed:0", "IComponent.terminate:0"))
      << "the editor is removed before the instance ends";
  EXPECT_TRUE(loop.Timers().empty());
  EXPECT_EQ(loop.UnregisterCalls(), 3);
  EXPECT_EQ(loop.References(), 0u);
  EXPECT_EQ(frame.References(), 0u);
  EXPECT_EQ(journal.terminates, 1);
  // The loop outlives the view, and running it further shows that no tick arrives late: the count
  // stays at 5.
  loop.RunFor(100);
  EXPECT_EQ(ticks, 5);
}

}  // namespace
}  // namespace orvane::bridge::viewtest
