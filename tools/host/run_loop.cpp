/*
 * Stands in for a host's run loop with a simulated clock, so timers fire only when the owner calls
 * Tick or RunFor. Calls arrive through the C-style table kVtbl, and of() turns the interface
 * pointer back into the RunLoop. Both ways of firing go through fire, which finds a timer by
 * serial because a callback may add or remove timers.
 */
#include "run_loop.h"

#include <algorithm>

#include "face_refs.h"
#include "vst3/iids.h"

namespace orvane::host {

const vst3::IRunLoopVtbl RunLoop::kVtbl = {
    [](vst3::IRunLoop* self, const vst3::TUID iid, void** obj) -> vst3::tresult {
      if (obj == nullptr) return vst3::kInvalidArgument;
      *obj = nullptr;
      if (!vst3::IidEqual(iid, vst3::kIID_FUnknown) && !vst3::IidEqual(iid, vst3::kIID_IRunLoop)) {
        return vst3::kNoInterface;
      }
      // The new reference belongs to the caller. The count is only kept: reaching zero deletes
      // nothing, so the owner decides the loop's lifetime.
      of(self)->references_.fetch_add(1);
      *obj = self;
      return vst3::kResultOk;
    },
    [](vst3::IRunLoop* self) -> vst3::uint32 { return of(self)->references_.fetch_add(1) + 1; },
    [](vst3::IRunLoop* self) -> vst3::uint32 { return of(self)->references_.fetch_sub(1) - 1; },
    [](vst3::IRunLoop* self, vst3::IEventHandler* handler, vst3::FileDescriptor) -> vst3::tresult {
      if (handler == nullptr) return vst3::kInvalidArgument;
      of(self)->eventHandlers_.push_back(handler);
      return vst3::kResultOk;
    },
    [](vst3::IRunLoop* self, vst3::IEventHandler* handler) -> vst3::tresult {
      auto& handlers = of(self)->eventHandlers_;
      auto found = std::find(handlers.begin(), handlers.end(), handler);
      if (found == handlers.end()) return vst3::kInvalidArgument;
      handlers.erase(found);
      return vst3::kResultOk;
    },
    [](vst3::IRunLoop* self, vst3::ITimerHandler* handler, vst3::TimerInterval ms) {
      return of(self)->registerTimer(handler, ms);
    },
    [](vst3::IRunLoop* self, vst3::ITimerHandler* handler) {
      return of(self)->unregisterTimer(handler);
    },
};

RunLoop::RunLoop() : face_{{&kVtbl}, this} {}

// The cast holds only while the interface is the first member of Face, as the constructor's
// initializer lays it out.
RunLoop* RunLoop::of(vst3::IRunLoop* face) { return reinterpret_cast<Face*>(face)->self; }

vst3::tresult RunLoop::registerTimer(vst3::ITimerHandler* handler, uint64_t ms) {
  if (handler == nullptr) return vst3::kInvalidArgument;
  if (registerResult_ != vst3::kResultOk) return registerResult_;
  // One timer per handler, since unregisterTimer identifies a timer by its handler alone.
  for (const Timer& timer : timers_) {
    if (timer.handler == handler) return vst3::kInvalidArgument;
  }
  AddRefFace(handler);
  // An interval of 0 is first due after 1 ms, while registered_ keeps the requested 0.
  timers_.push_back(Timer{handler, ms, now_ + std::max<uint64_t>(ms, 1), nextSerial_++});
  registered_.push_back(ms);
  return vst3::kResultOk;
}

vst3::tresult RunLoop::unregisterTimer(vst3::ITimerHandler* handler) {
  // Refused calls are counted as well.
  ++unregisterCalls_;
  auto found = std::find_if(timers_.begin(), timers_.end(),
                            [&](const Timer& timer) { return timer.handler == handler; });
  if (found == timers_.end()) return vst3::kInvalidArgument;
  // The entry goes first, because the release may destroy the handler.
  timers_.erase(found);
  ReleaseFace(handler);
  return vst3::kResultOk;
}

void RunLoop::fire(uint64_t serial) {
  auto found = std::find_if(timers_.begin(), timers_.end(),
                            [&](const Timer& timer) { return timer.serial == serial; });
  if (found == timers_.end()) return;
  // Copied out because onTimer may change timers_ and invalidate the iterator.
  vst3::ITimerHandler* handler = found->handler;
  // As a host does while it calls a handler: the registration's reference alone keeps it.
  if (handler->lpVtbl && handler->lpVtbl->onTimer) handler->lpVtbl->onTimer(handler);
}

void RunLoop::Tick() {
  // Timers added during the tick wait for the next one, and removed ones are skipped. The clock
  // and due times stay as they are.
  std::vector<uint64_t> serials;
  for (const Timer& timer : timers_) serials.push_back(timer.serial);
  for (uint64_t serial : serials) fire(serial);
}

void RunLoop::RunFor(uint64_t ms) {
  const uint64_t end = now_ + ms;
  for (;;) {
    auto next =
        std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
          return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.serial < b.serial;
        });
    if (next == timers_.end() || next->dueMs > end) break;
    now_ = next->dueMs;
    // Moved on before the call, as the handler may unregister itself. The minimum of 1 keeps a
    // zero interval from looping forever.
    next->dueMs += std::max<uint64_t>(next->intervalMs, 1);
    fire(next->serial);
  }
  // RunFor(100) from 0 with a 30 ms timer fires at 30, 60 and 90 and ends at 100, with 120 due
  // next.
  now_ = end;
}

}  // namespace orvane::host
