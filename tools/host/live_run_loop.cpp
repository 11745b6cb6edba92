/*
 * Gives a plug-in an IRunLoop whose function table forwards to the private register and unregister
 * methods, and runs what they recorded. RunOnce sleeps in poll until the nearest timer or a ready
 * descriptor, calls the descriptor handlers, then the due timers. A called handler may register or
 * unregister others, which can move or remove list entries, so both dispatch loops remember serial
 * numbers and look each entry up again just before its call. The lists have no lock, so
 * registration belongs on the loop's thread.
 */
#include "live_run_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "face_refs.h"
#include "vst3/iids.h"

namespace orvane::host {
namespace {

// Milliseconds from now until `when`, rounded up, within [0, limit].
int msUntil(LiveRunLoop::Clock::time_point when, int limit) {
  const auto left = when - LiveRunLoop::Clock::now();
  if (left <= LiveRunLoop::Clock::duration::zero()) return 0;
  // Rounding up matters: with 0.4 ms left, rounding down would give 0 and poll would return
  // repeatedly before the timer is due. The limit is applied before narrowing to int, so a distant
  // time cannot overflow it.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return ms < limit ? int(ms) : limit;
}

}  // namespace

// The entries are plain functions without captures; each gets back to its object through of().
const vst3::IRunLoopVtbl LiveRunLoop::kVtbl = {
    [](vst3::IRunLoop* self, const vst3::TUID iid, void** obj) -> vst3::tresult {
      if (obj == nullptr) return vst3::kInvalidArgument;
      *obj = nullptr;
      if (!vst3::IidEqual(iid, vst3::kIID_FUnknown) && !vst3::IidEqual(iid, vst3::kIID_IRunLoop)) {
        return vst3::kNoInterface;
      }
      of(self)->references_.fetch_add(1);
      *obj = self;
      return vst3::kResultOk;
    },
    [](vst3::IRunLoop* self) -> vst3::uint32 { return of(self)->references_.fetch_add(1) + 1; },
    [](vst3::IRunLoop* self) -> vst3::uint32 { return of(self)->references_.fetch_sub(1) - 1; },
    [](vst3::IRunLoop* self, vst3::IEventHandler* handler, vst3::FileDescriptor fd) {
      return of(self)->registerHandler(handler, fd);
    },
    [](vst3::IRunLoop* self, vst3::IEventHandler* handler) {
      return of(self)->unregisterHandler(handler);
    },
    [](vst3::IRunLoop* self, vst3::ITimerHandler* handler, vst3::TimerInterval ms) {
      return of(self)->registerTimer(handler, ms);
    },
    [](vst3::IRunLoop* self, vst3::ITimerHandler* handler) {
      return of(self)->unregisterTimer(handler);
    },
};

// The interface holds the table pointer, and self beside it leads back to this object.
LiveRunLoop::LiveRunLoop() : face_{{&kVtbl}, this} {}

// Each list is emptied before its references are dropped, so a release that calls back to
// unregister cannot change the vector being walked.
LiveRunLoop::~LiveRunLoop() {
  // A plug-in that forgot to unregister still gets its references back.
  for (const Timer& timer : std::exchange(timers_, {})) ReleaseFace(timer.handler);
  for (const FdHandler& entry : std::exchange(handlers_, {})) ReleaseFace(entry.handler);
}

// Works because iface is the first member of Face, so both have the same address; the pointer must
// come from face().
LiveRunLoop* LiveRunLoop::of(vst3::IRunLoop* face) { return reinterpret_cast<Face*>(face)->self; }

vst3::tresult LiveRunLoop::registerTimer(vst3::ITimerHandler* handler, uint64_t ms) {
  if (handler == nullptr) return vst3::kInvalidArgument;
  // A handler can have one timer at a time; a second registration is refused and the first keeps
  // its interval.
  for (const Timer& timer : timers_) {
    if (timer.handler == handler) return vst3::kInvalidArgument;
  }
  AddRefFace(handler);
  // A 0 ms timer would spin the loop; it runs once per millisecond instead.
  const auto interval = std::chrono::milliseconds(std::max<uint64_t>(ms, 1));
  // The first call comes one full interval after registration, not at once.
  timers_.push_back(Timer{handler, interval, Clock::now() + interval, nextSerial_++});
  // Records the interval as requested, so a request for 0 is listed as 0 although the timer uses 1
  // ms.
  registered_.push_back(ms);
  return vst3::kResultOk;
}

vst3::tresult LiveRunLoop::unregisterTimer(vst3::ITimerHandler* handler) {
  auto found = std::find_if(timers_.begin(), timers_.end(),
                            [&](const Timer& timer) { return timer.handler == handler; });
  if (found == timers_.end()) return vst3::kInvalidArgument;
  // The entry goes before the reference, because the release may destroy the handler.
  timers_.erase(found);
  ReleaseFace(handler);
  return vst3::kResultOk;
}

vst3::tresult LiveRunLoop::registerHandler(vst3::IEventHandler* handler, int fd) {
  if (handler == nullptr || fd < 0) return vst3::kInvalidArgument;
  for (const FdHandler& entry : handlers_) {
    // Just the same pair is refused; the same handler with another descriptor gets its own entry
    // and reference.
    if (entry.handler == handler && entry.fd == fd) return vst3::kInvalidArgument;
  }
  AddRefFace(handler);
  handlers_.push_back(FdHandler{handler, fd, nextSerial_++});
  return vst3::kResultOk;
}

vst3::tresult LiveRunLoop::unregisterHandler(vst3::IEventHandler* handler) {
  // One handler may watch several descriptors; unregistering ends them all.
  bool found = false;
  for (auto it = handlers_.begin(); it != handlers_.end();) {
    if (it->handler != handler) {
      ++it;
      continue;
    }
    vst3::IEventHandler* removed = it->handler;
    it = handlers_.erase(it);
    ReleaseFace(removed);
    found = true;
  }
  return found ? vst3::kResultOk : vst3::kInvalidArgument;
}

void LiveRunLoop::fireDueTimers() {
  // One reading serves the whole pass, so a timer falling due during a callback waits for the next
  // pass.
  const Clock::time_point now = Clock::now();
  std::vector<std::pair<Clock::time_point, uint64_t>> due;
  for (const Timer& timer : timers_) {
    if (timer.due <= now) due.emplace_back(timer.due, timer.serial);
  }
  // Pairs sort by due time, then serial, so timers due at the same moment run in registration
  // order.
  std::sort(due.begin(), due.end());
  for (const auto& [when, serial] : due) {
    // A handler called earlier may have unregistered this one (or itself).
    auto found = std::find_if(timers_.begin(), timers_.end(),
                              [&](const Timer& timer) { return timer.serial == serial; });
    if (found == timers_.end()) continue;
    // A host that fell behind does not call a timer in a burst to catch up.
    found->due += found->interval;
    // With a 10 ms interval and a due time of 100, running at 104 sets 110 and keeps the rhythm;
    // running at 135 finds 110 already past and sets 145.
    if (found->due <= now) found->due = now + found->interval;
    // The entry is fully updated and the handler copied out before the call, since the callback
    // may invalidate found.
    vst3::ITimerHandler* handler = found->handler;
    ++timerCalls_;
    // As a host does while it calls a handler: the registration's reference alone keeps it.
    if (handler->lpVtbl && handler->lpVtbl->onTimer) handler->lpVtbl->onTimer(handler);
  }
}

bool LiveRunLoop::RunOnce(int watch, int maxWaitMs) {
  int wait = std::max(maxWaitMs, 0);
  // Each result is the limit for the next timer, which leaves the minimum: from 50 ms, timers 20
  // and 30 ms away give 20, then 20.
  for (const Timer& timer : timers_) wait = msUntil(timer.due, wait);

  std::vector<pollfd> fds;
  std::vector<uint64_t> serials;  // of handlers_, parallel to fds after the watched one
  if (watch >= 0) fds.push_back(pollfd{watch, POLLIN, 0});
  for (const FdHandler& entry : handlers_) {
    // Skipped in both vectors, which keeps serials aligned with fds.
    if (entry.invalid) continue;
    fds.push_back(pollfd{entry.fd, POLLIN, 0});
    serials.push_back(entry.serial);
  }
  int ready = poll(fds.data(), fds.size(), wait);
  // After an interrupted or failed poll no descriptor handler runs, as the tests below require
  // ready > 0, but due timers still do.
  if (ready < 0 && errno != EINTR) ready = 0;

  const size_t first = watch >= 0 ? 1 : 0;
  // A hang-up or error counts as readable, so the caller gets to notice a broken connection.
  const bool watched = watch >= 0 && ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR));
  for (size_t i = first; ready > 0 && i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    const uint64_t serial = serials[i - first];
    auto found = std::find_if(handlers_.begin(), handlers_.end(),
                              [&](const FdHandler& entry) { return entry.serial == serial; });
    if (found == handlers_.end()) continue;
    // A descriptor closed behind the loop's back would make every poll return at once.
    if (fds[i].revents & POLLNVAL) {
      // The entry keeps its place and its reference until it is unregistered.
      found->invalid = true;
      continue;
    }
    vst3::IEventHandler* handler = found->handler;
    if (handler->lpVtbl && handler->lpVtbl->onFDIsSet)
      handler->lpVtbl->onFDIsSet(handler, fds[i].fd);
  }
  // Running last lets timers that fell due during the descriptor handlers be called in this pass.
  fireDueTimers();
  return watched;
}

void LiveRunLoop::RunFor(int ms) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
  // The body runs at least once, so RunFor(0) still handles what is ready now.
  do {
    RunOnce(-1, msUntil(end, ms));
  } while (Clock::now() < end);
}

}  // namespace orvane::host
