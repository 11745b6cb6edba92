// Optional per-parameter smoothing state. The parameter hands it every new
// plain value as a target; a processor that smooths reads the target and the
// smoothing flag on its audio thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace orvane::param {

class Smoother {
 public:
  // `threshold`: targets closer than this to the current target are ignored.
  Smoother(double initialTarget, double threshold);
  Smoother(const Smoother&) = delete;
  Smoother& operator=(const Smoother&) = delete;

  // Audio thread safe. A NaN or infinite target is ignored, and so is one that
  // lies less than the threshold away from the current target; otherwise the
  // target is stored and smoothing is flagged.
  void SetTarget(double target);

  // Audio thread safe.
  double Target() const;
  double Threshold() const { return threshold_; }
  bool IsSmoothing() const;
  // Called by the smoothing side when it has reached the target.
  void FinishSmoothing();

 private:
  // Bit pattern of the target. Written by whichever thread sets the parameter
  // (controller, editor or audio thread), read by the smoothing audio thread.
  // Release/acquire so that a reader that sees the smoothing flag (stored after
  // the target) also sees that target.
  std::atomic<uint64_t> target_;
  // Fixed at construction, so every thread may read it without ordering.
  const double threshold_;
  // Set by SetTarget after storing a new target (release), cleared by the
  // smoothing side when it is done; read with acquire before the target.
  std::atomic<bool> smoothing_{false};
};

}  // namespace orvane::param
