// Flush-to-zero and denormals-are-zero for the audio thread. Subnormal floats make x86 arithmetic
// many times slower (a decaying signal near silence can cost a whole block's budget), so for the
// duration of a process call the guard sets both MXCSR bits and afterwards gives the host its
// register back as it was. MXCSR is per thread; reading and writing it is no system call.
#pragma once

#include <cstdint>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define ORVANE_HAS_MXCSR 1
#endif

namespace orvane::component {

// MXCSR bits: results that would be subnormal become zero (FTZ); subnormal inputs are read as
// zero (DAZ).
inline constexpr uint32_t kFlushToZeroBit = 0x8000;
inline constexpr uint32_t kDenormalsAreZeroBit = 0x0040;

class denormalGuard {
 public:
  // Writing MXCSR stalls the floating-point pipeline, so a host that keeps both bits set itself
  // (many do) pays nothing for the guard.
  denormalGuard() {
#ifdef ORVANE_HAS_MXCSR
    saved_ = _mm_getcsr();
    if ((saved_ & kBits) != kBits) _mm_setcsr(saved_ | kBits);
#endif
  }
  // Puts back the host's register whole: its two bits, and its status flags as they were (the
  // flags that the block's arithmetic raised are the plug-in's own business).
  ~denormalGuard() {
#ifdef ORVANE_HAS_MXCSR
    if ((saved_ & kBits) != kBits) _mm_setcsr(saved_);
#endif
  }
  denormalGuard(const denormalGuard&) = delete;
  denormalGuard& operator=(const denormalGuard&) = delete;

 private:
  static constexpr uint32_t kBits = kFlushToZeroBit | kDenormalsAreZeroBit;
  [[maybe_unused]] uint32_t saved_ = 0;
};

}  // namespace orvane::component
