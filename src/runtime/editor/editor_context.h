// What an editor gets when it is created and keeps for its whole life: its parameters, and the
// host's services of resizing the view, repeating timers and marking the project as modified.
#pragma once

#include <chrono>
#include <functional>

#include "base/error.h"
#include "runtime/editor/editor_parameters.h"
#include "runtime/editor/editor_types.h"

namespace orvane::editor {

// Runs on the host's user-interface thread, about once per interval.
using TimerTick = std::function<void()>;
// Stops the timer it came with; a second call, or one after the view stopped the timer
// itself, does nothing.
using TimerStop = std::function<void()>;

// Copyable. The plug view binds the callbacks to itself and to the instance; editors use them
// only through RequestResize, StartTimer and MarkDirty. A default-made context has none of
// them, and each of those three operations then answers NotImplemented.
class EditorContext {
 public:
  using ResizeFunc = std::function<Error(EditorSize size)>;
  using StartTimerFunc =
      std::function<Result<TimerStop>(std::chrono::nanoseconds interval, TimerTick tick)>;
  using MarkDirtyFunc = std::function<Error()>;

  EditorContext() = default;
  EditorContext(EditorParameters parameters, ResizeFunc resize, StartTimerFunc startTimer,
                MarkDirtyFunc markDirty);

  // Asks the host to resize the view window. After success the host calls the view's Resize,
  // during the request or later. NotImplemented without a view, InvalidArgument for a size
  // below 1x1 or beyond int32 at the view's origin, "host resizeView returned %d" on refusal.
  Error RequestResize(EditorSize size) const;
  // A repeating host timer of `interval` (handed to the host in whole milliseconds, rounded
  // up). InvalidArgument for a missing tick or an interval <= 0; NotImplemented while the view
  // is neither attaching nor attached, or when the host offers no run-loop timer.
  Result<TimerStop> StartTimer(std::chrono::nanoseconds interval, TimerTick tick) const;
  // Asks the host to mark the project as modified; NotImplemented when it cannot.
  Error MarkDirty() const;

  EditorParameters Parameters;

 private:
  ResizeFunc resize;
  StartTimerFunc startTimer;
  MarkDirtyFunc markDirty;
};

}  // namespace orvane::editor
