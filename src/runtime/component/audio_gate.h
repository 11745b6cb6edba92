// Keeps the host's lifecycle calls (activation, processing setup, termination) and a running
// audio block apart, for hosts that make those calls on another thread while process runs.
// The platform forbids that, but it is seen; without the gate such a call would clear or
// rebuild the lists and processor state that the block is using.
//
// The audio side takes no lock and makes no system call: it announces itself and checks that
// no lifecycle call holds the gate, or skips the block. The lifecycle side closes the gate and
// waits until a block in progress has left.
#pragma once

#include <atomic>
#include <thread>

namespace orvane::component {

class audioGate {
 public:
  // Audio thread, no lock: true when the block may run (then Leave must follow); false when a
  // lifecycle call holds the gate and the block is to be skipped.
  bool Enter();
  // Audio thread: the block has ended.
  void Leave();
  // Lifecycle side (callers serialise): keeps new blocks out and waits until the block in
  // progress, if any, has ended. A call from inside a block (the audio thread itself) does not
  // wait for itself.
  void Close();
  // Lifecycle side: lets blocks run again.
  void Open();

 private:
  // Both sequentially consistent: Enter stores inside_ then reads closed_, Close stores closed_
  // then reads inside_, so either the block sees the gate closed or Close sees the block.
  // closed_ is written by the lifecycle side, read by the audio thread.
  std::atomic<bool> closed_{false};
  // The thread inside a block, or no thread. Written by the audio thread, read by Close. Leave
  // stores with release order, so that the block's last use of the lists happens before the
  // lifecycle call that changes them.
  std::atomic<std::thread::id> inside_{};
};

// Holds the gate closed for a scope.
class gateClosed {
 public:
  explicit gateClosed(audioGate& gate) : gate_(gate) { gate_.Close(); }
  ~gateClosed() { gate_.Open(); }
  gateClosed(const gateClosed&) = delete;
  gateClosed& operator=(const gateClosed&) = delete;

 private:
  audioGate& gate_;
};

// A block's pass through the gate: Entered() tells whether it may run; the pass ends with the
// scope.
class gateEntry {
 public:
  explicit gateEntry(audioGate& gate) : gate_(gate), entered_(gate.Enter()) {}
  ~gateEntry() {
    if (entered_) gate_.Leave();
  }
  gateEntry(const gateEntry&) = delete;
  gateEntry& operator=(const gateEntry&) = delete;
  bool Entered() const { return entered_; }

 private:
  audioGate& gate_;
  const bool entered_;
};

}  // namespace orvane::component
