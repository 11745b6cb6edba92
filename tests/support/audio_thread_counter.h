// Counts what one thread allocates and locks, and the heap bytes it holds on balance. A test binary
// that links audio_thread_counter.cpp replaces the global operator new and delete and wraps the
// pthread lock calls; an executable that exports its symbols (ENABLE_EXPORTS) has a module it loads
// bind to them as well. Only the thread between Begin and End counts. Sanitizers bring their own
// allocator: plain builds only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::testsupport {

struct AudioThreadCounts {
  size_t allocations = 0;
  size_t locks = 0;
  // Usable bytes of the blocks the thread allocated minus those of the blocks it freed (also
  // blocks allocated before counting began), as malloc_usable_size sees them.
  int64_t heapBytes = 0;
};

// Starts counting on the calling thread, from zero.
void BeginCounting();
// Stops counting on the calling thread and answers what it counted.
AudioThreadCounts EndCounting();

// Runs `fn` on the calling thread and answers what it allocated and locked.
template <class Fn>
AudioThreadCounts CountWhile(Fn&& fn) {
  BeginCounting();
  fn();
  return EndCounting();
}

}  // namespace orvane::testsupport
