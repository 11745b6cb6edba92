// A host's Linux run loop for tests: timers are registered as a host registers them, and fire
// only when a test drives the loop, either on a virtual clock (RunFor) or all at once (Tick).
// The registrations stay inspectable. File-descriptor handlers are accepted and recorded but
// never called. The object belongs to its creator; its reference count is only counted.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "vst3/linux_run_loop.h"

namespace orvane::host {

class RunLoop {
 public:
  struct Timer {
    vst3::ITimerHandler* handler = nullptr;  // holds one reference while registered
    uint64_t intervalMs = 0;                 // as the plug-in asked
    uint64_t dueMs = 0;                      // virtual time of the next call
    uint64_t serial = 0;                     // registration number, never reused
  };

  RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  vst3::IRunLoop* face() { return &face_.iface; }

  // Advances the virtual clock by `ms`, calling every timer as often as it falls due, in time
  // order (registration order among equal times).
  void RunFor(uint64_t ms);
  // Calls every registered timer once, in registration order. A timer that a tick unregisters
  // is not called afterwards.
  void Tick();

  // The timers registered now, in registration order.
  const std::vector<Timer>& Timers() const { return timers_; }
  // The interval of every registerTimer that succeeded, in order.
  const std::vector<uint64_t>& RegisteredIntervals() const { return registered_; }
  int UnregisterCalls() const { return unregisterCalls_; }
  // What registerTimer answers from now on; anything but kResultOk registers nothing.
  void SetRegisterResult(vst3::tresult result) { registerResult_ = result; }
  uint32_t References() const { return references_.load(); }
  uint64_t Now() const { return now_; }

 private:
  struct Face {
    vst3::IRunLoop iface;
    RunLoop* self;
  };
  static RunLoop* of(vst3::IRunLoop* face);
  static const vst3::IRunLoopVtbl kVtbl;

  vst3::tresult registerTimer(vst3::ITimerHandler* handler, uint64_t ms);
  vst3::tresult unregisterTimer(vst3::ITimerHandler* handler);
  // Calls the timer of `serial` if it is still registered.
  void fire(uint64_t serial);

  Face face_;
  // Counted only; the plug-in may take and drop references from any thread.
  std::atomic<uint32_t> references_{0};
  std::vector<Timer> timers_;
  std::vector<uint64_t> registered_;
  std::vector<vst3::IEventHandler*> eventHandlers_;
  int unregisterCalls_ = 0;
  uint64_t nextSerial_ = 1;
  uint64_t now_ = 0;
  vst3::tresult registerResult_ = vst3::kResultOk;
};

}  // namespace orvane::host
