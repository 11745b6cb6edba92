// The editor's gestures, ticks, sizes and lifecycle against a scripted panel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "base/error_code.h"
#include "editor_fixture.h"
#include "ringmod/editor/dial.h"

namespace orvane::ringmod::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ui::panel::Blur;
using ui::panel::Destroy;
using ui::panel::Expose;
using ui::panel::Motion;
using ui::panel::Press;
using ui::panel::Release;

// Bits of the X state word that PointerEvent carries in Modifiers: 1 is Shift, 4 is Control.
constexpr uint32_t shift = 0x01;
constexpr uint32_t control = 0x04;

// Builds the log line that RecordingLink writes for a perform at `hz`. The link logs normalized
// values, so the frequency parameter of a separate Processor does the same normalization here and
// the strings can be compared exactly. The static instance is created on the first call and reused
// by later ones.
std::string perform(double hz) {
  static const std::unique_ptr<Processor> reference = std::make_unique<Processor>(1);
  return "perform 0 " + base::FormatFloat(reference->Frequency().Normalize(hz));
}

TEST_F(EditorTest, EditionsSizesAndScaleTargets) {
  struct Case {
    bool installer;
    float factor;
    editor::EditorSize target;
  };
  // Each target is the base size times the factor, with halves rounded up: 147 * 1.5 = 220.5 gives
  // 221, and 129 * 0.5 = 64.5 gives 65. The installer look is one pixel taller, so 130 * 1.5 gives
  // exactly 195.
  const Case cases[] = {
      {false, 1, {147, 129}},   {true, 1, {147, 130}},  {false, 1.5f, {221, 194}},
      {true, 1.5f, {221, 195}}, {false, 2, {294, 258}}, {false, 8, {1176, 1032}},
      {false, 0.5f, {74, 65}},  {true, 0.5f, {74, 65}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.factor) + (c.installer ? " 2009" : ""));
    Make(c.installer);
    EXPECT_EQ(view->InitialSize(), (editor::EditorSize{147, c.installer ? 130 : 129}));
    ASSERT_FALSE(view->SetScaleFactor(c.factor));
    EXPECT_EQ(view->InitialSize(), c.target);
    // While detached, a new factor only changes what InitialSize reports; the request to the host
    // waits for Attach.
    EXPECT_THAT(resizeRequests, IsEmpty()) << "asked before a window exists";
  }
}

TEST_F(EditorTest, ScaleFactorsOutsideHalfToEightFail) {
  Make();
  // The limits 0.5 and 8 themselves are accepted, as the test above shows. NaN needs a case of its
  // own because every ordered comparison with it is false, so a check for "below 0.5 or above 8"
  // alone would let it through.
  for (float factor : {0.4f, 8.5f, 0.0f, -1.0f, std::nanf("")}) {
    SCOPED_TRACE(factor);
    const Error err = view->SetScaleFactor(factor);
    EXPECT_TRUE(Is(err, errRingScale));
    EXPECT_EQ(err.Message(), "invalid Ring Modulator editor scale");
    // A refused factor leaves the target size as it was.
    EXPECT_EQ(view->InitialSize(), (editor::EditorSize{147, 129}));
  }
}

TEST_F(EditorTest, AttachOpensTheWindowWithA40msTimerAndDrawsOnce) {
  Make();
  Attach();
  EXPECT_EQ(script->parent, 0x400001u);
  EXPECT_EQ(script->width, 147);
  EXPECT_EQ(script->height, 129);
  EXPECT_EQ(timerInterval, std::chrono::milliseconds(40));
  EXPECT_EQ(script->draws, 1);
  // Four bytes per pixel, RGBA: 147 * 129 * 4 = 75852.
  EXPECT_EQ(script->drawn.size(), size_t(147) * 129 * 4);
  // A new Processor starts at 10 Hz. Its dial position is about 0.334, and 0.334 * 65 = 21.7, so
  // frame 21 is shown.
  EXPECT_EQ(view->Painted(), (ringFrame{dialGlyph(10), "10 Hz"}));
}

TEST_F(EditorTest, ScaleTwoAsksTheHostFor294x258AndRendersAtThatSize) {
  Make();
  ASSERT_FALSE(view->SetScaleFactor(2));
  Attach();
  // The factor was set while detached, so Attach makes this one request. The fixture's host
  // answers by calling Resize with the same size from inside the request.
  EXPECT_THAT(resizeRequests, ElementsAre(editor::EditorSize{294, 258}));
  EXPECT_EQ(script->width, 294);
  EXPECT_EQ(script->height, 258);
  EXPECT_EQ(view->Pixels().size(), size_t(294) * 258 * 4);
  EXPECT_EQ(script->drawn.size(), size_t(294) * 258 * 4);

  // While attached, a new factor is asked for at once; a refusal keeps the old target.
  refuseResize = true;
  // EXPECT_TRUE on an Error means that the call failed: the host's refusal is passed back to the
  // caller.
  EXPECT_TRUE(view->SetScaleFactor(1));
  EXPECT_EQ(view->InitialSize(), (editor::EditorSize{294, 258}));
}

TEST_F(EditorTest, HostResizesToAnotherSizeFail) {
  Make();
  Attach();
  Error err = view->Resize({300, 300});
  EXPECT_TRUE(Is(err, errRingFixedSize));
  EXPECT_EQ(err.Message(), "Ring Modulator editor has a fixed logical size");
  script->resizeOk = false;
  answerResize = false;
  // With answerResize off, the host agrees but does not call Resize, so SetScaleFactor succeeds
  // without touching the panel. The target is now 294 by 258, so the Resize below passes the size
  // check and fails in the panel instead.
  ASSERT_FALSE(view->SetScaleFactor(2));
  err = view->Resize({294, 258});
  EXPECT_EQ(err.Message(), "could not resize Ring Modulator X11 editor");
}

TEST_F(EditorTest, AttachFailures) {
  Make();
  struct Case {
    const char* platform;
    uintptr_t parent;
    const char* message;
  };
  const Case cases[] = {{"HWND", 5, "invalid Ring Modulator X11 attachment"},
                        {"X11EmbedWindowID", 0, "invalid Ring Modulator X11 attachment"}};
  // The first case pairs a usable parent with a wrong platform, the second the right platform with
  // a null parent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    EXPECT_EQ(view->Attach(c.platform, c.parent).Message(), c.message);
  }
  EXPECT_FALSE(view->SupportsPlatform("HWND"));
  EXPECT_TRUE(view->SupportsPlatform("X11EmbedWindowID"));

  refuseOpen = true;
  // A failed attachment has to leave the view detached, because the same view is attached again in
  // each of the following steps.
  EXPECT_EQ(view->Attach("X11EmbedWindowID", 7).Message(),
            "could not open Ring Modulator X11 editor");
  refuseOpen = false;

  refuseTimer = true;
  EXPECT_EQ(view->Attach("X11EmbedWindowID", 7).Message(), "not implemented");
  // The panel is already open when the timer is refused, so Attach has to close it on the way out.
  EXPECT_TRUE(script->closed) << "the window goes with the refused timer";
  refuseTimer = false;

  Attach();
  // An attached view refuses a second parent with the same message as a malformed request.
  EXPECT_EQ(view->Attach("X11EmbedWindowID", 7).Message(), "invalid Ring Modulator X11 attachment");
}

TEST_F(EditorTest, RemovalsDuringAttachAreReported) {
  Make();
  openDead = true;
  // The opener hands back a panel whose Alive is already false, as when the parent window
  // disappears while the panel is being opened.
  EXPECT_EQ(view->Attach("X11EmbedWindowID", 7).Message(),
            "Ring Modulator X11 parent was destroyed during attachment");
  EXPECT_TRUE(script->closed);
  EXPECT_EQ(timersRunning, 0);
  openDead = false;

  // The host removes the view while it registers the timer.
  onTimer = [this] {
    onTimer = nullptr;
    view->Remove();
  };
  // Remove runs before the timer callback has returned its stop function, so it cannot stop that
  // timer. The stop has to be called once the registration returns, which is what brings
  // timersRunning back to 0.
  EXPECT_EQ(view->Attach("X11EmbedWindowID", 7).Message(),
            "Ring Modulator X11 editor was removed during timer registration");
  EXPECT_TRUE(script->closed);
  EXPECT_EQ(timersRunning, 0);

  // The host removes the view while it answers the initial resize request.
  ASSERT_FALSE(view->SetScaleFactor(2));
  // The factor of 2 gives Attach a size to ask for. answerResize is off because the fixture would
  // otherwise go on to call Resize on the view that onResize has just removed.
  answerResize = false;
  onResize = [this] { view->Remove(); };
  EXPECT_EQ(view->Attach("X11EmbedWindowID", 7).Message(),
            "Ring Modulator X11 editor was removed during attachment");
  EXPECT_TRUE(script->closed);
  EXPECT_EQ(timersRunning, 0);
}

TEST_F(EditorTest, DraggingUp40PixelsMovesTheDialByATenthAndWithShiftByAHundredth) {
  struct Case {
    uint32_t modifiers;
    double moved;
  };
  // Forty pixels are a tenth of the dial, so a full sweep takes 400 pixels, or 4000 with Shift.
  // Shift is read from the motion events; the press carries no modifier.
  for (const Case& c : {Case{0, 0.1}, Case{shift, 0.01}}) {
    SCOPED_TRACE(c.modifiers);
    Make();
    Attach();
    // Positions are compared rather than hertz because the dial's curve is not linear: the same
    // distance changes the frequency by different amounts at different starting points.
    const double before = dialPosition(Hz());
    Tick({PointerEvent(Press, 72, 80, 1), PointerEvent(Motion, 72, 60, 0, c.modifiers),
          PointerEvent(Motion, 72, 40, 0, c.modifiers)});
    // The two motions of 20 pixels add up: 0.05 + 0.05, or 0.005 + 0.005 with Shift.
    EXPECT_NEAR(dialPosition(Hz()) - before, c.moved, 1e-5);
    EXPECT_EQ(script->captures, 1);
    EXPECT_EQ(script->focusCalls, 1);
    Tick({PointerEvent(Release, 72, 40, 1)});
    // One begin, one perform for each motion and one end. The end comes with the release, so the
    // whole drag is a single edit for the host.
    ASSERT_EQ(link.calls.size(), 4u);
    EXPECT_EQ(link.calls.front(), "begin 0");
    EXPECT_EQ(link.calls[1].substr(0, 9), "perform 0");
    EXPECT_EQ(link.calls[2].substr(0, 9), "perform 0");
    EXPECT_EQ(link.calls.back(), "end 0");
    EXPECT_EQ(script->endCaptures, 1);
  }
}

TEST_F(EditorTest, WindowPixelsAreConvertedToLogicalOnes) {
  Make();
  ASSERT_FALSE(view->SetScaleFactor(2));
  Attach();
  const double before = dialPosition(Hz());
  // 80 window pixels at scale 2 are 40 logical ones.
  Tick({PointerEvent(Press, 144, 160, 1), PointerEvent(Motion, 144, 80)});
  EXPECT_NEAR(dialPosition(Hz()) - before, 0.1, 1e-5);
  // A press at window (95, 80) is logical (47.5, 40): left of the dial.
  Tick({PointerEvent(Release, 144, 80, 1)});
  // Drops the first drag's calls, so that the check below covers the second press alone.
  link.calls.clear();
  // The fraction matters: rounding 47.5 up to 48 would put the press on the dial's first column.
  // The row does not exclude it, since 40 is the dial's top row.
  Tick({PointerEvent(Press, 95, 80, 1), PointerEvent(Motion, 95, 0)});
  EXPECT_THAT(link.calls, IsEmpty());
}

TEST_F(EditorTest, OnlyPressesOnTheDialSquareStartADrag) {
  struct Case {
    int x, y, button;
    bool drags;
  };
  // The dial covers x from 48 to 95 and y from 40 to 87, both ends included, a square of 48
  // pixels. The cases probe one pixel beyond each of its four edges. On the dial, buttons 1 and 3
  // start a drag, while 2 and 8 do not.
  const Case cases[] = {{47, 60, 1, false}, {48, 40, 1, true},  {95, 87, 1, true},
                        {96, 60, 1, false}, {60, 88, 1, false}, {60, 39, 1, false},
                        {60, 60, 2, false}, {60, 60, 8, false}, {60, 60, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " button " +
                 std::to_string(c.button));
    Make();
    Attach();
    Tick({PointerEvent(Press, c.x, c.y, c.button), PointerEvent(Motion, c.x, c.y - 40)});
    EXPECT_EQ(script->captures, c.drags ? 1 : 0);
    EXPECT_EQ(!link.calls.empty(), c.drags);
    EXPECT_EQ(Hz() != 10.0, c.drags);
  }
}

TEST_F(EditorTest, CtrlClickResetsTo20HzInOneGestureAndLeavesADragRunning) {
  Make();
  Attach();
  Tick({PointerEvent(Press, 60, 60, 1, control)});
  EXPECT_EQ(Hz(), 20);
  // The reset is a complete edit of its own. The drag started by the same press has not opened an
  // edit yet; its begin waits for the first motion.
  EXPECT_THAT(link.calls, ElementsAre("begin 0", perform(20), "end 0"));
  EXPECT_EQ(script->captures, 1);
  link.calls.clear();
  Tick({PointerEvent(Motion, 60, 20)});
  // The motion adds a begin and one perform, opening a second edit that the release closes.
  ASSERT_EQ(link.calls.size(), 2u);
  EXPECT_EQ(link.calls[0], "begin 0");
  Tick({PointerEvent(Release, 60, 20, 1)});
  EXPECT_EQ(link.calls.back(), "end 0");
}

TEST_F(EditorTest, AReleaseOfAnotherButtonIsIgnoredAndBlurEndsTheDrag) {
  Make();
  Attach();
  // Button 1 holds the drag, so the release and press of button 3 in between change nothing, and
  // the last motion still belongs to the same edit.
  Tick({PointerEvent(Press, 60, 60, 1), PointerEvent(Motion, 60, 50),
        PointerEvent(Release, 60, 50, 3), PointerEvent(Press, 60, 50, 3),
        PointerEvent(Motion, 60, 40)});
  EXPECT_EQ(script->captures, 1) << "a second button starts nothing";
  EXPECT_THAT(link.calls, ElementsAre("begin 0", ::testing::_, ::testing::_));
  Tick({PlainEvent(Blur)});
  // The window's loss of focus acts like the missing release: the edit is closed and the grab
  // given back.
  EXPECT_EQ(link.calls.back(), "end 0");
  EXPECT_EQ(script->endCaptures, 1);
  const size_t calls = link.calls.size();
  Tick({PointerEvent(Motion, 60, 0), PointerEvent(Release, 60, 0, 1)});
  EXPECT_EQ(link.calls.size(), calls) << "the drag is over";
}

TEST_F(EditorTest, FocusLossDuringADragEndsTheGrabAndTheEdit) {
  Make();
  Attach();
  Tick({PointerEvent(Press, 60, 60, 1), PointerEvent(Motion, 60, 50)});
  view->OnFocus(true);
  // Gaining the focus changes nothing, so the log still holds just the begin and one perform.
  EXPECT_EQ(link.calls.size(), 2u);
  view->OnFocus(false);
  EXPECT_THAT(link.calls, ElementsAre("begin 0", ::testing::_, "end 0"));
  EXPECT_EQ(script->endCaptures, 1);
  // An empty key stands for no action, so the view reports it as not handled.
  EXPECT_FALSE(view->OnKey({}, true));
  // The host's wheel still turns the dial, in a gesture of its own.
  EXPECT_TRUE(view->OnWheel(1));
  // Index 3 is the first call after the drag's own begin, perform and end.
  EXPECT_EQ(link.calls.at(3), "begin 0");
}

TEST_F(EditorTest, ARefusedGrabEndsTheDragAtOnce) {
  Make();
  Attach();
  script->captureOk = false;
  Tick({PointerEvent(Press, 60, 60, 1, control), PointerEvent(Motion, 60, 20)});
  // The Ctrl reset still goes out whole, but without the grab there is no drag, so the motion adds
  // no call.
  EXPECT_THAT(link.calls, ElementsAre("begin 0", perform(20), "end 0"));
}

TEST_F(EditorTest, CircularDragMapsTheAngleToHertz) {
  struct Case {
    int x, y;
    double hz;  // 0: nothing is set
  };
  // Around the dial centre (72, 64): straight up is 135 of 270 degrees, straight right 225.
  // Below the centre the angle runs on past the lower right (270 degrees) to the lower left
  // (360): 1000.99 Hz is taken off there, so that gap maps onto about 0...334 Hz; what still
  // falls below 0.01 Hz (just past the lower right) is ignored, as is the lower left itself.
  const Case cases[] = {
      {72, 44, 500.495f},     // straight up
      {92, 64, 834.158f},     // straight right
      {52, 64, 166.832f},     // straight left
      {92, 84, 0},            // the lower right, 270 degrees: 1000.99 Hz
      {72, 84, 166.8317},     // straight down, 315 degrees
      {82, 84, 68.34518},     // 288.43 degrees
      {62, 84, 265.3181},     // 341.57 degrees
      {2072, 2065, 0.05309},  // 270.014 degrees
      {20072, 20065, 0},      // 270.0014 degrees: 0.0053 Hz
      {52, 84, 0},            // the lower left, 0 degrees
  };
  // The values follow angle / 270 * 1000.99. Straight left is 45 degrees, which gives 166.832.
  // Straight down is 315 degrees, which gives 1167.82, and taking off 1000.99 leaves 166.83. The
  // distant points are there because whole pixel coordinates need a long radius to reach angles
  // just past 270 degrees.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    Make();
    Attach();
    // Button 3 starts the circular kind of drag. The press sets nothing by itself, which the cases
    // with an empty call log confirm.
    Tick({PointerEvent(Press, 60, 60, 3), PointerEvent(Motion, c.x, c.y)});
    if (c.hz == 0) {
      EXPECT_EQ(Hz(), 10);
      EXPECT_TRUE(link.calls.empty());
    } else {
      // The tolerance is relative for low values, about 5e-6 Hz at 0.053 Hz, and stops growing at
      // 0.01 Hz, which it reaches at 100 Hz.
      EXPECT_NEAR(Hz(), c.hz, std::min(0.01, c.hz * 1e-4));
    }
  }
}

TEST_F(EditorTest, FocusTakenAwayWhileTheHostHearsTheBeginEndsTheGesture) {
  struct Case {
    const char* name;
    std::initializer_list<ui::panel::Event> events;
  };
  // A drag's first step, and the reset of a Ctrl click, each open the edit with a begin.
  const Case cases[] = {
      {"drag",
       {PointerEvent(Press, 60, 60, 1), PointerEvent(Motion, 60, 20), PointerEvent(Motion, 60, 10),
        PointerEvent(Release, 60, 10, 1)}},
      {"reset click",
       {PointerEvent(Press, 60, 60, 1, control), PointerEvent(Motion, 60, 20),
        PointerEvent(Release, 60, 20, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make();
    Attach();
    // The host moves the focus elsewhere while it is told that the edit begins; the editor ends
    // the gesture from inside that call.
    link.onBegin = [this] {
      link.onBegin = nullptr;
      view->OnFocus(false);
    };
    // The motions queued behind the first step arrive after the edit has ended and must not open
    // another one.
    Tick(c.events);
    // The end is logged from inside the begin, so the step that was waiting for the begin to
    // return has to drop its perform. Otherwise a value would reach the host outside an edit.
    EXPECT_THAT(link.calls, ElementsAre("begin 0", "end 0"));
    EXPECT_EQ(Hz(), 10) << "no value change after the end";
    // The two counts are compared with each other rather than with a number, so the check holds
    // whether or not the grab had been taken when the focus went.
    EXPECT_EQ(script->endCaptures, script->captures);
    // The editor is still usable: the next drag is a whole gesture.
    link.calls.clear();
    Tick({PointerEvent(Press, 60, 60, 1), PointerEvent(Motion, 60, 40),
          PointerEvent(Release, 60, 40, 1)});
    EXPECT_THAT(link.calls, ElementsAre("begin 0", ::testing::_, "end 0"));
  }
}

TEST_F(EditorTest, ABeginEditThatReentersTheEditorAbandonsTheStep) {
  Make();
  Attach();
  // The host removes the view while it hears the begin-edit.
  link.onBegin = [this] { view->Remove(); };
  // RunTick calls a copy of the tick, so the function stays alive while Remove clears the
  // fixture's own `tick` from within it.
  Tick({PointerEvent(Press, 60, 60, 1), PointerEvent(Motion, 60, 20)});
  // The host still gets its end, although it removed the view before its begin call had returned.
  EXPECT_THAT(link.calls, ElementsAre("begin 0", "end 0"));
  EXPECT_EQ(Hz(), 10);
  EXPECT_TRUE(script->closed);
  EXPECT_EQ(timersRunning, 0);
}

TEST_F(EditorTest, HostSideChangesShowAtTheNextTickAndNothingElseIsPresented) {
  struct Case {
    double hz;
    int glyph;
    const char* caption;
  };
  const Case cases[] = {{1000, 64, "1 kHz"}, {0.01, 0, "0.01 Hz"}, {10, 21, "10 Hz"}};
  Make();
  Attach();
  // The fixture starts at 10 Hz and each case differs from the one before it, so every SetHz here
  // really changes the picture and must cause exactly one draw.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // The parameter is set directly, without an event to the view, so only the comparison made at
    // a tick can reveal the change.
    SetHz(c.hz);
    const int draws = script->draws;
    Tick();
    EXPECT_EQ(view->Painted(), (ringFrame{c.glyph, c.caption}));
    EXPECT_EQ(script->draws, draws + 1);
    Tick();
    Tick();
    EXPECT_EQ(script->draws, draws + 1) << "no change, no present";
    Tick({PlainEvent(Expose)});
    EXPECT_EQ(script->draws, draws + 2) << "the window asked for a redraw";
  }
}

TEST_F(EditorTest, ADestroyEventRemovesTheEditorQuietly) {
  Make();
  Attach();
  Tick({PointerEvent(Press, 60, 60, 1), PointerEvent(Motion, 60, 50), PlainEvent(Destroy),
        PointerEvent(Motion, 60, 0)});
  EXPECT_TRUE(script->closed);
  EXPECT_EQ(timersRunning, 0);
  EXPECT_EQ(link.calls.back(), "end 0");
  EXPECT_TRUE(view->Pixels().empty());
  // Four events were queued and three were read; the motion behind Destroy stays in the queue.
  EXPECT_EQ(script->events.size(), 1u) << "nothing more is read";
  // It may be attached again.
  Attach();
  // Attach makes a new PanelScript, so this counts the openings of the second window alone.
  EXPECT_EQ(script->opened, 1);
  EXPECT_EQ(timersRunning, 1);
}

TEST_F(EditorTest, OneTickHandlesAtMost128Events) {
  Make();
  Attach();
  for (int i = 0; i < 200; ++i) script->events.push_back(PlainEvent(ui::panel::NoEvent));
  Tick();
  // 200 - 128 = 72. The limit bounds the work of a single tick, and what is left waits for the
  // next one.
  EXPECT_EQ(script->events.size(), 72u);
}

TEST_F(EditorTest, RemoveClosesTheWindowStopsTheTimerAndEndsTheEdit) {
  Make();
  Attach();
  Tick({PointerEvent(Press, 60, 60, 1), PointerEvent(Motion, 60, 50)});
  view->Remove();
  EXPECT_TRUE(script->closed);
  EXPECT_EQ(timersRunning, 0);
  // The button is still held here, so it is Remove that closes the edit; the host is not left with
  // a begin that has no end.
  EXPECT_EQ(link.calls.back(), "end 0");
  view->Remove();  // harmless
}

}  // namespace
}  // namespace orvane::ringmod::testing
