/*
 * Answers which instruction sets the pixel kernels may use. A forced set in a lock-guarded slot is
 * looked up first on every call; without one, the result of a single processor query is returned.
 */
#include "render/simd/features.h"

#include <mutex>
#include <shared_mutex>

namespace orvane::render {
namespace {

struct OverrideSlot {
  std::shared_mutex mu;
  std::optional<Features> features;
};

OverrideSlot& overrideSlot() {
  // Built on first use, so it also works when called from another file's static initialisers.
  static OverrideSlot slot;
  return slot;
}

Features detect() {
  Features f;
  f.Architecture = "amd64";
  f.HasSSE = true;
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  f.HasSSE2 = __builtin_cpu_supports("sse2");
  f.HasSSE3 = __builtin_cpu_supports("sse3");
  f.HasSSSE3 = __builtin_cpu_supports("ssse3");
  f.HasSSE41 = __builtin_cpu_supports("sse4.1");
  f.HasAVX = __builtin_cpu_supports("avx");
  f.HasAVX2 = __builtin_cpu_supports("avx2");
  f.HasAVX512 = __builtin_cpu_supports("avx512f");
  // One flag stands for three extensions, so SelectImplementationArch needs a single test for the
  // AVX-512 tier.
  f.HasAVX512BW =
      f.HasAVX512 && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#endif
  return f;
}

}  // namespace

Features DetectFeatures() {
  {
    OverrideSlot& slot = overrideSlot();
    std::shared_lock lock(slot.mu);
    // The copy is made while the shared lock is still held, so a concurrent override cannot change
    // it midway.
    if (slot.features) return *slot.features;
  }
  // Detected once; the static's guard makes concurrent first calls wait for one detection.
  static const Features detected = detect();
  return detected;
}

void SetFeaturesOverride(std::optional<Features> features) {
  OverrideSlot& slot = overrideSlot();
  std::unique_lock lock(slot.mu);
  slot.features = std::move(features);
}

}  // namespace orvane::render
