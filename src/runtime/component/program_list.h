// The instance's factory-program list as the component uses it. The list itself (its
// program-change parameter, unit information and the hand-over of selections to the audio
// thread) implements this; an instance without factory programs has none.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/error.h"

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
};

}  // namespace orvane::component
