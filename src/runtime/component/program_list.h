// The instance's factory-program list as the component uses it. The list itself (its
// program-change parameter, unit information and the hand-over of selections to the audio
// thread) implements this; an instance without factory programs has none.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "base/error.h"
#include "runtime/process/change_store.h"

namespace orvane::component {

// Bit 31 of the selection word: processing is on, so selections are left for the audio thread.
// Bits 0 to 30 hold the pending program index + 1, or 0 when nothing is pending.
inline constexpr uint32_t kSelectionProcessingBit = 0x80000000u;
inline constexpr uint32_t kSelectionPendingMask = 0x7FFFFFFFu;

class ProgramList {
 public:
  virtual ~ProgramList() = default;
  // The ID of the program-change parameter in the processor's registry.
  virtual uint32_t ParameterID() const = 0;
  // A program chosen on the controller side through the program-change parameter; applied at
  // once while processing is off, otherwise left pending for the audio thread.
  virtual Error SelectFromController(double normalized) = 0;
  // The selection word shared by the controller thread and the audio thread. Changed only by
  // single atomic operations (OR, AND, compare-and-swap).
  virtual std::atomic<uint32_t>& Selection() = 0;

  // The audio thread's side, used by the processing pipeline; none of them allocates or locks.
  // A list that offers no programs to the audio thread keeps the defaults, which do nothing.
  // The program for a normalised value of the program-change parameter; false for NaN and
  // infinities.
  virtual bool index(double /*normalized*/, int32_t& /*program*/) const { return false; }
  // Applies `program` unless it is already the current one.
  virtual void applyIndex(int32_t /*program*/) {}
  // Once per block, with the block's changes in collected order, before any audio is rendered:
  // settles a program left pending by the controller.
  virtual void applyPending(std::span<const process::ParameterChange> /*changes*/) {}
};

}  // namespace orvane::component
