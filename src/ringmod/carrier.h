// The ring modulator's sine carrier. Its angle starts at pi and turns by the
// phase step every frame, so the carrier runs -0.0, sin(step), sin(2 step), ...
// A new step changes only the speed, never the phase, and nothing resets it.
//
// The angle is kept as a double-precision accumulator wrapped to one turn.
// Beside it the carrier carries the sine and cosine of the angle (the anchor)
// in double precision from span to span of kSpan frames, and takes them afresh
// from the accumulator every kExactEvery frames, so the amplitude stays at 1
// however long the carrier runs. Inside a span every frame is the anchor turned
// by a fixed table of kSpan turns: two 32-bit products per frame, without any
// chain from frame to frame, so whole vectors of frames are made at once.
#pragma once

#include <cstdint>

namespace orvane::ringmod {

namespace carrierkernels {
struct Target;
}

class Carrier {
 public:
  // Frames turned from one anchor.
  static constexpr int kSpan = 32;

  // Radians per frame. A non-finite step stops the carrier where it stands.
  void SetStep(double radiansPerFrame);
  double Step() const { return step_; }

  // Audio thread: writes the next `count` carrier samples to `out` and
  // advances by `count` frames.
  void Fill(float* out, int count);
  // Audio thread: out[c][k] = in[c][k] times the next carrier sample for
  // `channels` channels of `count` frames each (`in` and `out` may be the same
  // buffers), and advances by `count` frames. The products are those of Fill
  // and a plain multiply, without keeping the carrier anywhere.
  void Modulate(const float* const* in, float* const* out, int channels, int count);
  // Audio thread: advances by `frames` frames without producing samples.
  void Advance(int64_t frames);

  // Fill uses the vector kernel for the widest instruction set the processor
  // has (AVX2 with FMA), or, after this, the portable one that any x86-64 runs.
  void UsePortableKernel() { portable_ = true; }

  // The turns of a span: lane j turns by -j * step. The double values carry
  // the anchor across spans; the negated 32-bit ones make the samples.
  struct Lanes {
    alignas(32) double sin[kSpan] = {};
    alignas(32) double cos[kSpan] = {};
    alignas(32) float negSin[kSpan] = {};
    alignas(32) float negCos[kSpan] = {};
    // The turn by -kSpan * step, from one span's anchor to the next.
    double strideSin = 0;
    double strideCos = 1;
  };

 private:
  // Frames after which the carried sine and cosine are taken afresh from the
  // accumulator; the rounding of the rotations stays far below 1e-9 by then.
  static constexpr int64_t kExactEvery = 1 << 14;
  // Fills of at most this many frames turn frame by frame when the lanes are
  // not made for the current step yet: automation that moves the frequency
  // every few frames then costs no table per segment.
  static constexpr int kShortFill = 4;

  // Makes the lanes for step_.
  void makeLanes();
  // Fill and Modulate: `count` frames to `target`.
  void run(const carrierkernels::Target& target, int count);

  // The angle minus pi, in (-2 pi, 0]: the carrier is -sin(angle_), which is
  // -0.0 for the starting angle +0.0.
  double angle_ = 0;
  double step_ = 0;
  // sin and cos of -step_, the turn of one frame.
  double turnSin_ = 0;
  double turnCos_ = 1;
  // sin and cos of angle_, carried from fill to fill.
  double sin_ = 0;
  double cos_ = 1;
  // Frames since sin_ and cos_ were taken from angle_; kExactEvery or more
  // when they must be taken afresh.
  int64_t sinceExact_ = kExactEvery;
  // Whether lanes_ belong to step_.
  bool lanesReady_ = false;
  bool portable_ = false;
  Lanes lanes_;
};

}  // namespace orvane::ringmod
