// A host's Linux run loop on the real clock, as the tool's user-interface thread runs it:
// timers fire about once per interval while the loop waits, with poll, on the descriptors of
// registered event handlers and on one descriptor of the caller's (the host's X connection).
// Everything runs on the thread that calls RunOnce. The object belongs to its creator; its
// reference count is only counted. Handlers still registered at destruction are released.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "vst3/linux_run_loop.h"

namespace orvane::host {

class LiveRunLoop {
 public:
  using Clock = std::chrono::steady_clock;

  LiveRunLoop();
  ~LiveRunLoop();
  LiveRunLoop(const LiveRunLoop&) = delete;
  LiveRunLoop& operator=(const LiveRunLoop&) = delete;

  vst3::IRunLoop* face() { return &face_.iface; }

  // Waits until the next timer falls due, a handler's descriptor or `watch` (if not negative)
  // becomes readable, or `maxWaitMs` passed; then calls the due timers, in time order, and
  // the handlers whose descriptors are ready. True when `watch` is readable.
  bool RunOnce(int watch, int maxWaitMs);
  // Runs the loop for `ms` milliseconds of real time, watching no descriptor of the caller.
  void RunFor(int ms);

  size_t TimerCount() const { return timers_.size(); }
  size_t EventHandlerCount() const { return handlers_.size(); }
  // The interval of every registerTimer that succeeded, in order.
  const std::vector<uint64_t>& RegisteredIntervals() const { return registered_; }
  // How many times each timer handler was called, summed over all timers.
  uint64_t TimerCalls() const { return timerCalls_; }
  uint32_t References() const { return references_.load(); }

 private:
  struct Face {
    vst3::IRunLoop iface;
    LiveRunLoop* self;
  };
  struct Timer {
    vst3::ITimerHandler* handler;  // holds one reference while registered
    Clock::duration interval;
    Clock::time_point due;
    uint64_t serial;  // registration number, never reused
  };
  struct FdHandler {
    vst3::IEventHandler* handler;  // holds one reference while registered
    int fd;
    uint64_t serial;
    bool invalid = false;  // poll called the descriptor invalid: it is no longer watched
  };
  static LiveRunLoop* of(vst3::IRunLoop* face);
  static const vst3::IRunLoopVtbl kVtbl;

  vst3::tresult registerTimer(vst3::ITimerHandler* handler, uint64_t ms);
  vst3::tresult unregisterTimer(vst3::ITimerHandler* handler);
  vst3::tresult registerHandler(vst3::IEventHandler* handler, int fd);
  vst3::tresult unregisterHandler(vst3::IEventHandler* handler);
  void fireDueTimers();

  Face face_;
  // Counted only; the plug-in may take and drop references from any thread.
  std::atomic<uint32_t> references_{0};
  std::vector<Timer> timers_;
  std::vector<FdHandler> handlers_;
  std::vector<uint64_t> registered_;
  uint64_t nextSerial_ = 1;
  uint64_t timerCalls_ = 0;
};

}  // namespace orvane::host
