// The timer handler that the plug view gives the host's Linux run loop: one plain allocation
// with the ITimerHandler face. It knows the editor's tick only by handle, which is cleared
// before the timer is unregistered, so a tick that arrives after a stop does nothing.
#pragma once

#include <atomic>
#include <cstdint>

#include "bridge/view.h"
#include "vst3/linux_run_loop.h"

namespace orvane::bridge {

struct PlugViewTimer {
  const vst3::ITimerHandlerVtbl* iface;
  vst3::IRunLoop* loop;  // holds one reference until the timer is stopped
  // Changed by the host and by the view; the last release frees the timer.
  std::atomic<uint32_t> references;
  // Handle of the editor's tick; 0 once stopped. User-interface thread only.
  uintptr_t id;
};

// Registers a timer of `milliseconds` with the run loop of the view's frame. Null when there
// is no frame, the frame offers no IRunLoop, or the run loop refuses the timer.
PlugViewTimer* startPlugViewTimer(PlugView* view, uintptr_t id, uint64_t milliseconds);
// Clears the tick handle, unregisters the timer, releases the run loop and drops the timer's
// own reference.
void stopPlugViewTimer(PlugViewTimer* timer);

}  // namespace orvane::bridge
