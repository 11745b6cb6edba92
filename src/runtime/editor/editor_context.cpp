/*
 * Forwards an editor's requests to the callbacks bound at construction and passes their results
 * back unchanged.
 */
#include "runtime/editor/editor_context.h"

#include <utility>

#include "base/error_code.h"

namespace orvane::editor {

EditorContext::EditorContext(EditorParameters parameters, ResizeFunc resize,
                             StartTimerFunc startTimer, MarkDirtyFunc markDirty)
    : Parameters(parameters),
      resize(std::move(resize)),
      startTimer(std::move(startTimer)),
      markDirty(std::move(markDirty)) {}

Error EditorContext::RequestResize(EditorSize size) const {
  // Calling an empty std::function would throw, so a missing callback becomes an error result
  // instead.
  if (!resize) return NotImplemented;
  return resize(size);
}

Result<TimerStop> EditorContext::StartTimer(std::chrono::nanoseconds interval,
                                            TimerTick tick) const {
  // The failure carries an empty TimerStop, which must not be called.
  if (!startTimer) return {nullptr, NotImplemented};
  return startTimer(interval, std::move(tick));
}

Error EditorContext::MarkDirty() const {
  if (!markDirty) return NotImplemented;
  return markDirty();
}

}  // namespace orvane::editor
