// The ring modulator's sine carrier. Its angle starts at pi and turns by the
// phase step every frame, so the carrier runs -0.0, sin(step), sin(2 step), ...
// A new step changes only the speed, never the phase, and nothing resets it.
//
// The angle is kept as a double-precision accumulator wrapped to one turn.
// Beside it the carrier carries the sine and cosine of the angle from run to
// run, and takes them afresh from the accumulator every kExactEvery frames, so
// the amplitude stays at 1 however long the carrier runs. Inside a run kLanes
// phase-shifted rotations turn side by side in vector registers.
#pragma once

#include <cstdint>

namespace orvane::ringmod {

class Carrier {
 public:
  // Frames of one run: the most that Fill writes at a time.
  static constexpr int kRun = 256;
  // Rotations that turn side by side inside a run; kRun is a multiple of it.
  static constexpr int kLanes = 16;

  // Radians per frame. A non-finite step stops the carrier where it stands.
  void SetStep(double radiansPerFrame);
  double Step() const { return step_; }

  // Audio thread: writes the next `count` carrier samples (0 < count <= kRun)
  // to `out`, which has room for kRun samples (the tail of the last group of
  // kLanes is scratch), and advances by `count` frames.
  void Fill(float* out, int count);
  // Audio thread: advances by `frames` frames without producing samples.
  void Advance(int64_t frames);

  // Fill uses the vector kernel for the widest instruction set the processor
  // has (AVX2 with FMA), or, after this, the portable one that any x86-64 runs.
  void UsePortableKernel() { portable_ = true; }

  // The turn of every lane: sin and cos of -j * step for lane j, and of
  // -kLanes * step, the turn of every lane from one group of frames to the
  // next.
  struct Lanes {
    alignas(32) double sin[kLanes] = {};
    alignas(32) double cos[kLanes] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    double strideSin = 0;
    double strideCos = 1;
  };

 private:
  // Frames after which the carried sine and cosine are taken afresh from the
  // accumulator; the rounding of the rotations stays far below 1e-9 by then.
  static constexpr int64_t kExactEvery = 1 << 14;

  // The angle minus pi, in (-2 pi, 0]: the carrier is -sin(angle_), which is
  // -0.0 for the starting angle +0.0.
  double angle_ = 0;
  double step_ = 0;
  // sin and cos of angle_, carried from run to run.
  double sin_ = 0;
  double cos_ = 1;
  // Frames since sin_ and cos_ were taken from angle_; kExactEvery or more
  // when they must be taken afresh.
  int64_t sinceExact_ = kExactEvery;
  Lanes lanes_;
  bool portable_ = false;
};

}  // namespace orvane::ringmod
