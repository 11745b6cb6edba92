// The ring modulator's sine carrier. Its angle starts at pi and turns by the
// phase step every frame, so the carrier runs -0.0, sin(step), sin(2 step), ...
// A new step changes only the speed, never the phase, and nothing resets it.
//
// The angle is kept as a double-precision accumulator wrapped to one turn, and
// every run of kRun frames starts from the exact sine and cosine of it, so the
// amplitude stays at 1 however long the carrier runs. Inside a run kLanes
// phase-shifted rotations turn side by side, which the compiler turns into
// vector code.
#pragma once

#include <cstdint>

namespace orvane::ringmod {

class Carrier {
 public:
  // Frames of one run: the most that Fill writes at a time.
  static constexpr int kRun = 256;
  // Rotations that turn side by side inside a run; kRun is a multiple of it.
  static constexpr int kLanes = 8;

  // Radians per frame. A non-finite step stops the carrier where it stands.
  void SetStep(double radiansPerFrame);
  double Step() const { return step_; }

  // Audio thread: writes the next `count` carrier samples (0 < count <= kRun)
  // to `out`, which has room for kRun samples (the tail of the last group of
  // kLanes is scratch), and advances by `count` frames.
  void Fill(float* out, int count);
  // Audio thread: advances by `frames` frames without producing samples.
  void Advance(int64_t frames);

 private:
  // The angle minus pi, in (-2 pi, 0]: the carrier is -sin(angle_), which is
  // -0.0 for the starting angle +0.0.
  double angle_ = 0;
  double step_ = 0;
  // sin and cos of -j * step for lane j, and of -kLanes * step, the turn of
  // every lane from one group of frames to the next.
  double laneSin_[kLanes] = {};
  double laneCos_[kLanes] = {1, 1, 1, 1, 1, 1, 1, 1};
  double strideSin_ = 0;
  double strideCos_ = 1;
};

}  // namespace orvane::ringmod
