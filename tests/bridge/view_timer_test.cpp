// What an editor asks of the host through its context: repeating timers on the host's run
// loop, and resize requests to the host's frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <stdexcept>

#include "base/error_code.h"
#include "plug_frame.h"
#include "run_loop.h"
#include "view_fixture.h"

namespace orvane::bridge::viewtest {
namespace {

using ::testing::ElementsAre;
using namespace vst3;
using namespace std::chrono_literals;

// An attached plain editor with a frame that offers `loop`.
class ViewTimerTest : public ViewTest {
 protected:
  // The frame is set before attaching so that timers can be started from the first line of a test.
  // The assertion ends only this method when it fails; TearDown still runs and cleans up.
  void SetUp() override {
    ViewTest::SetUp();
    object = create("test.plain-editor");
    view = createView(object);
    view->lpVtbl->setFrame(view, frame.face());
    ASSERT_EQ(attach(view), kResultOk);
  }
  void TearDown() override {
    // A test that gives up its view early must set the member to null, or the view would be
    // released twice. The reference checks come after both releases, because an attached view may
    // still hold the frame until then.
    if (view) release(view);
    componentRelease(object);
    EXPECT_EQ(loop.References(), 0u);
    EXPECT_EQ(frame.References(), 0u);
    ViewTest::TearDown();
  }

  // The loop is declared before the frame, which keeps a pointer to it. Members are destroyed in
  // reverse order, so the frame goes first.
  host::RunLoop loop;
  host::PlugFrame frame{&loop};
  Component* object = nullptr;
  IPlugView* view = nullptr;
};

TEST_F(ViewTimerTest, IntervalsReachTheHostInWholeMillisecondsRoundedUp) {
  struct Case {
    std::chrono::nanoseconds interval;
    uint64_t registered;
  };
  // Rounding up keeps 1 ns from becoming an interval of 0, and makes 1 ms + 1 ns and 1500 us both
  // 2 ms.
  const Case cases[] = {{40ms, 40}, {1ns, 1}, {1ms, 1}, {1ms + 1ns, 2}, {1500us, 2}, {25s, 25000}};
  std::vector<editor::TimerStop> stops;
  for (const Case& c : cases) {
    auto [stop, err] = context().StartTimer(c.interval, [] {});
    ASSERT_FALSE(err) << err.Message();
    stops.push_back(stop);
  }
  EXPECT_THAT(loop.RegisteredIntervals(), ElementsAre(40, 1, 1, 2, 2, 25000));
  EXPECT_EQ(bridgeOf(view)->timers.size(), std::size(cases));
  for (auto& stop : stops) stop();
  EXPECT_TRUE(loop.Timers().empty());
  EXPECT_TRUE(bridgeOf(view)->timers.empty());
}

TEST_F(ViewTimerTest, ATimerTicksAboutOncePerIntervalUntilStopped) {
  int ticks = 0;
  auto [stop, err] = context().StartTimer(40ms, [&] { ++ticks; });
  ASSERT_FALSE(err);
  // 39 ms is one short of the first tick. The next 81 ms bring the total to 120 ms, which gives
  // ticks at 40, 80 and 120.
  loop.RunFor(39);
  EXPECT_EQ(ticks, 0);
  loop.RunFor(81);
  EXPECT_EQ(ticks, 3);
  stop();
  stop();  // harmless
  loop.RunFor(200);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(loop.UnregisterCalls(), 1);
}

TEST_F(ViewTimerTest, ATickMayStopItsOwnTimer) {
  int ticks = 0;
  // The tick needs the stop function before StartTimer has returned it. It therefore captures this
  // variable by reference, and the variable is filled in before the loop delivers the first tick.
  editor::TimerStop stop;
  auto started = context().StartTimer(40ms, [&] {
    ++ticks;
    stop();
  });
  ASSERT_FALSE(started.error);
  stop = started.value;
  loop.Tick();
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(loop.Timers().empty());
  EXPECT_TRUE(bridgeOf(view)->timers.empty());
  loop.RunFor(400);
  loop.Tick();
  EXPECT_EQ(ticks, 1) << "later ticks do nothing";
}

TEST_F(ViewTimerTest, ATickThatTheHostDeliversAfterTheStopDoesNothing) {
  int ticks = 0;
  auto [stop, err] = context().StartTimer(40ms, [&] { ++ticks; });
  ASSERT_FALSE(err);
  ITimerHandler* handler = loop.Timers().at(0).handler;
  // This extra reference keeps the handler valid after stop, which gives up the other ones. The
  // query below adds one more, so two releases are needed to reach 0.
  handler->lpVtbl->addRef(handler);  // a host that keeps the handler a little longer
  stop();
  handler->lpVtbl->onTimer(handler);
  EXPECT_EQ(ticks, 0);
  void* obj = nullptr;
  EXPECT_EQ(handler->lpVtbl->queryInterface(handler, kIID_ITimerHandler.data(), &obj), kResultOk);
  EXPECT_EQ(obj, handler);
  handler->lpVtbl->release(handler);
  EXPECT_EQ(handler->lpVtbl->release(handler), 0u) << "freed with the host's last reference";
}

TEST_F(ViewTimerTest, FaultsInTicksAndInRemoveAreContained) {
  int ticks = 0;
  // Only the first tick throws. The second must still arrive, so a fault neither unregisters the
  // timer nor reaches the host's loop.
  auto [stop, err] = context().StartTimer(40ms, [&] {
    if (++ticks == 1) throw std::runtime_error("tick exploded");
  });
  ASSERT_FALSE(err);
  testing::internal::CaptureStderr();
  loop.Tick();
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("orvane: panic in PlugViewTimerTick: tick exploded"));
  loop.Tick();
  EXPECT_EQ(ticks, 2) << "the timer keeps running";

  script.faultInRemove = true;
  testing::internal::CaptureStderr();
  // The fault makes the call answer kResultFalse, yet the view still ends up detached. Otherwise
  // the attach at the end would be refused as a second one.
  EXPECT_EQ(removed(view), kResultFalse);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              ::testing::HasSubstr("orvane: panic in PlugViewRemove: remove exploded"));
  EXPECT_EQ(bridgeOf(view)->attachment, editorDetached);
  EXPECT_TRUE(loop.Timers().empty()) << "timers stop before Remove runs";
  script.faultInRemove = false;
  EXPECT_EQ(attach(view), kResultOk);
}

TEST_F(ViewTimerTest, BadTimerRequestsAreInvalidArguments) {
  struct Case {
    const char* name;
    std::chrono::nanoseconds interval;
    bool withTick;
  };
  const Case cases[] = {
      {"zero interval", 0ns, true}, {"negative interval", -40ms, true}, {"no tick", 40ms, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty TimerTick stands for the missing callback. On failure the returned stop function is
    // empty too, so it must not be called.
    auto [stop, err] = context().StartTimer(
        c.interval, c.withTick ? editor::TimerTick([] {}) : editor::TimerTick());
    EXPECT_TRUE(Is(err, InvalidArgument));
    EXPECT_EQ(err.Message(), "invalid argument");
    EXPECT_FALSE(stop);
  }
  EXPECT_TRUE(loop.RegisteredIntervals().empty());
}

TEST_F(ViewTimerTest, WithoutAHostTimerStartTimerIsNotImplemented) {
  host::PlugFrame noLoop;  // offers no IRunLoop
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  // The rows change one shared view and build on each other. The third puts back the good frame
  // and makes only the registration fail; the fourth lets registration succeed again, so that
  // being detached is the only reason left.
  const Case cases[] = {
      {"no frame", [&] { view->lpVtbl->setFrame(view, nullptr); }},
      {"frame without run loop", [&] { view->lpVtbl->setFrame(view, noLoop.face()); }},
      {"registration refused",
       [&] {
         view->lpVtbl->setFrame(view, frame.face());
         loop.SetRegisterResult(kResultFalse);
       }},
      {"detached view",
       [&] {
         loop.SetRegisterResult(kResultOk);
         removed(view);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    auto [stop, err] = context().StartTimer(40ms, [] {});
    EXPECT_TRUE(Is(err, NotImplemented));
    EXPECT_EQ(err.Message(), "not implemented");
    EXPECT_FALSE(stop);
    EXPECT_TRUE(bridgeOf(view)->timers.empty());
    EXPECT_TRUE(loop.Timers().empty());
  }
  EXPECT_EQ(noLoop.References(), 0u);
}

TEST_F(ViewTimerTest, ResizeRequestsGoToTheFrameWhichConfirmsThemThroughOnSize) {
  // The request asks the frame to resize, the frame calls onSize on the view, and onSize tells the
  // editor and changes the rectangle. The editor therefore gets its Resize before RequestResize
  // returns.
  EXPECT_FALSE(context().RequestResize({400, 300}));
  EXPECT_THAT(frame.ResizeRequests(), ElementsAre(ViewRect{0, 0, 400, 300}));
  EXPECT_EQ(frame.LastOnSizeResult(), kResultOk);
  EXPECT_EQ(sizeOf(view), (ViewRect{0, 0, 400, 300}));
  EXPECT_EQ(journal.editorCalls.back(), "Resize 400x300");

  // The host's result code goes into the message: kInvalidArgument appears as 2. Without a frame
  // the answer is the same as for a host that returned kResultFalse, which is 1.
  frame.SetResizeResult(kInvalidArgument);
  Error err = context().RequestResize({500, 300});
  EXPECT_EQ(err.Message(), "host resizeView returned 2");
  EXPECT_EQ(sizeOf(view), (ViewRect{0, 0, 400, 300})) << "only onSize changes the rectangle";

  view->lpVtbl->setFrame(view, nullptr);
  EXPECT_EQ(context().RequestResize({500, 300}).Message(), "host resizeView returned 1");
}

TEST_F(ViewTimerTest, ResizeRequestsMustFitAtTheViewsOrigin) {
  constexpr int32 kMax = std::numeric_limits<int32>::max();
  ViewRect moved{kMax - 100, 10, kMax - 50, 60};
  ASSERT_EQ(view->lpVtbl->onSize(view, &moved), kResultOk);
  struct Case {
    editor::EditorSize size;
    bool valid;
  };
  // The view's origin is kMax - 100, 10. A width of 100 ends exactly at kMax and is valid, while
  // 101 goes one past it; a height of kMax - 10 likewise ends at kMax. The confirmed resize moves
  // only the right and bottom edges, so the last row is still measured from the same origin.
  const Case cases[] = {{{0, 10}, false},   {{10, 0}, false},  {{-1, 10}, false},
                        {{101, 10}, false}, {{100, 10}, true}, {{1, kMax - 10}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.size));
    Error err = context().RequestResize(c.size);
    if (c.valid) {
      EXPECT_FALSE(err) << err.Message();
    } else {
      EXPECT_EQ(err.Message(), "invalid argument");
    }
  }
  EXPECT_THAT(frame.ResizeRequests(), ElementsAre(ViewRect{kMax - 100, 10, kMax, 20},
                                                  ViewRect{kMax - 100, 10, kMax - 99, kMax}));
}

TEST_F(ViewTimerTest, AfterTheViewIsDestroyedTheContextAnswersNotImplemented) {
  // The copy is what an editor might keep for longer than its view. Its functions must notice that
  // the view is gone and answer with an error.
  const editor::EditorContext kept = context();
  release(view);
  view = nullptr;
  EXPECT_EQ(kept.RequestResize({100, 100}).Message(), "not implemented");
  EXPECT_EQ(kept.StartTimer(40ms, [] {}).error.Message(), "not implemented");
  EXPECT_TRUE(frame.ResizeRequests().empty());
}

// A frame whose host closes the editor while the editor asks for a new size, as a host may do
// from inside resizeView: it drops its last view reference there.
struct ClosingFrame {
  // This must stay the first member, because the functions below cast the frame pointer they
  // receive back to a ClosingFrame.
  IPlugFrame face;
  IPlugView* view = nullptr;
  int refs = 0;
};
const IPlugFrameVtbl kClosingFrameVtbl = {
    [](IPlugFrame*, const TUID, void** obj) -> tresult {
      *obj = nullptr;
      return kNoInterface;
    },
    [](IPlugFrame* self) -> uint32 { return ++reinterpret_cast<ClosingFrame*>(self)->refs; },
    [](IPlugFrame* self) -> uint32 { return --reinterpret_cast<ClosingFrame*>(self)->refs; },
    [](IPlugFrame* self, IPlugView*, ViewRect*) -> tresult {
      auto* frame = reinterpret_cast<ClosingFrame*>(self);
      // The pointer is cleared before the release, so a nested or repeated resize request cannot
      // release the same view twice.
      IPlugView* closing = std::exchange(frame->view, nullptr);
      if (closing) closing->lpVtbl->release(closing);
      return kResultFalse;
    },
};

TEST_F(ViewTimerTest, TheHostMayCloseTheViewFromInsideAResizeRequestOfATick) {
  ClosingFrame closing{{&kClosingFrameVtbl}};
  int ticks = 0;
  Error fromHost;
  auto [stop, err] = context().StartTimer(40ms, [&] {
    ++ticks;
    // The timer's frame is swapped for the closing one just for this request.
    view->lpVtbl->setFrame(view, &closing.face);
    closing.view = view;
    // The closing frame now owns this reference. The member is cleared so that TearDown does not
    // release it again.
    view = nullptr;
    // Inside this call the frame drops the last view reference and the editor is removed.
    // Destroying the editor and the instance has to wait until the tick returns, since the tick is
    // still running the editor's code.
    fromHost = context().RequestResize({200, 100});
    // The editor and its instance are still here while its tick runs.
    EXPECT_EQ(journal.editorsDestroyed, 0);
    EXPECT_EQ(journal.processorsDestroyed, 0);
    EXPECT_EQ(context().RequestResize({200, 100}).Message(), "not implemented");
  });
  ASSERT_FALSE(err);
  componentRelease(object);  // the view now holds the last reference to the instance
  object = nullptr;
  loop.Tick();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(fromHost.Message(), "host resizeView returned 1");
  EXPECT_EQ(std::count(journal.editorCalls.begin(), journal.editorCalls.end(), "Remove"), 1);
  EXPECT_EQ(journal.editorsDestroyed, 1);
  EXPECT_EQ(journal.terminates, 1);
  EXPECT_EQ(journal.processorsDestroyed, 1);
  // The timer was registered with the original loop and must be unregistered there, although the
  // view had a different frame when it closed.
  EXPECT_TRUE(loop.Timers().empty());
  EXPECT_EQ(closing.refs, 0);
  loop.Tick();
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace orvane::bridge::viewtest
