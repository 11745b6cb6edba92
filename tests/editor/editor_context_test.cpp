// The context hands an editor's requests to whatever the view bound, and answers
// "not implemented" for what it was not given.
#include "runtime/editor/editor_context.h"

#include <gtest/gtest.h>

#include <chrono>

#include "base/error_code.h"

namespace orvane::editor {
namespace {

using namespace std::chrono_literals;

TEST(EditorContextTest, AnEmptyContextAnswersNotImplemented) {
  const EditorContext context;
  EXPECT_EQ(context.RequestResize({100, 100}).Message(), "not implemented");
  // A refused timer comes back as a pair: the error is set and the stop function is empty, so a
  // caller must check before calling stop.
  auto [stop, err] = context.StartTimer(40ms, [] {});
  EXPECT_TRUE(Is(err, NotImplemented));
  EXPECT_FALSE(stop);
  EXPECT_TRUE(Is(context.MarkDirty(), NotImplemented));
  // An edit differs from the other requests here: with no component behind Parameters, the
  // argument is refused as invalid.
  EXPECT_TRUE(Is(context.Parameters.PerformEdit(0, 0.5), InvalidArgument));
}

TEST(EditorContextTest, ACopyForwardsToTheBoundCallbacks) {
  EditorSize resized;
  std::chrono::nanoseconds interval{};
  int ticks = 0, stops = 0, dirty = 0;
  const EditorContext made(
      EditorParameters(),
      [&](EditorSize size) {
        resized = size;
        return NewError("host resizeView returned 1");
      },
      [&](std::chrono::nanoseconds requested, TimerTick tick) -> Result<TimerStop> {
        interval = requested;
        tick();
        return {[&] { ++stops; }, {}};
      },
      [&] {
        ++dirty;
        return Error{};
      });
  const EditorContext context = made;  // editors keep a copy
  // The callback's own error comes back with its message unchanged.
  EXPECT_EQ(context.RequestResize({221, 194}).Message(), "host resizeView returned 1");
  EXPECT_EQ(resized, (EditorSize{221, 194}));
  // One nanosecond arrives as one nanosecond, so the context neither rounds nor clamps the
  // interval.
  auto [stop, err] = context.StartTimer(1ns, [&] { ++ticks; });
  ASSERT_FALSE(err);
  EXPECT_EQ(interval, 1ns);
  EXPECT_EQ(ticks, 1);
  stop();
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(context.MarkDirty());
  EXPECT_EQ(dirty, 1);
}

}  // namespace
}  // namespace orvane::editor
