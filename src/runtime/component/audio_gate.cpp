/*
 * Implements the gate with two atomics: a block publishes its thread id before testing the closed
 * flag, and Close sets the flag before polling that id.
 */
#include "runtime/component/audio_gate.h"

namespace orvane::component {

static_assert(std::atomic<std::thread::id>::is_always_lock_free);

bool audioGate::Enter() {
  inside_.store(std::this_thread::get_id(), std::memory_order_seq_cst);
  if (!closed_.load(std::memory_order_seq_cst)) return true;
  // Withdraws the announcement; otherwise Close would go on waiting for a block that does not run.
  inside_.store(std::thread::id{}, std::memory_order_release);
  return false;
}

void audioGate::Leave() { inside_.store(std::thread::id{}, std::memory_order_release); }

void audioGate::Close() {
  closed_.store(true, std::memory_order_seq_cst);
  const std::thread::id self = std::this_thread::get_id();
  for (;;) {
    const std::thread::id in = inside_.load(std::memory_order_seq_cst);
    if (in == std::thread::id{} || in == self) return;
    std::this_thread::yield();
  }
}

void audioGate::Open() { closed_.store(false, std::memory_order_release); }

}  // namespace orvane::component
