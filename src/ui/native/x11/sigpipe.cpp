/*
 * Blocks SIGPIPE for a scope and consumes one that became pending within it.
 */
#include "ui/native/x11/sigpipe.h"

#include <pthread.h>
#include <time.h>

namespace orvane::ui::native {

namespace {

sigset_t pipeSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

bool pipePending() {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  return sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

SigpipeGuard::SigpipeGuard() {
  const sigset_t set = pipeSet();
  pthread_sigmask(SIG_BLOCK, &set, &old_);
  wasPending_ = pipePending();
}

SigpipeGuard::~SigpipeGuard() {
  // A signal pending before the guard is left for its owner; a new one must be consumed before
  // unblocking delivers it.
  if (!wasPending_ && pipePending()) {
    const sigset_t set = pipeSet();
    const timespec zero{};
    sigtimedwait(&set, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace orvane::ui::native
