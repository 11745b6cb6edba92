// Keeps a write to a vanished X server from raising SIGPIPE in the host.
#pragma once

#include <signal.h>

namespace orvane::ui::native {

// While alive, SIGPIPE is blocked on this thread; one raised meanwhile by a
// write to a closed connection is taken off again before the old mask returns.
// The signal is thread-directed, so the host's own handling is untouched.
class SigpipeGuard {
 public:
  SigpipeGuard();
  ~SigpipeGuard();
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t old_;
  bool wasPending_ = false;
};

}  // namespace orvane::ui::native
