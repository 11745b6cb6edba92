// The carrier's span kernels: from an anchor (the sine and cosine of the angle
// at the first frame) and the lanes of one step, they make the carrier samples
// of `frames` frames span by span, and either store them or multiply channels
// by them on the way, and return the anchor after the last frame. Used by the
// carrier alone.
#pragma once

#include "ringmod/carrier.h"

namespace orvane::ringmod::carrierkernels {

// A sine and cosine pair: an angle, or a turn by one.
struct Point {
  double sin;
  double cos;
};

// `p` turned by `by`.
inline Point Turned(Point p, Point by) {
  return Point{p.sin * by.cos + p.cos * by.sin, p.cos * by.cos - p.sin * by.sin};
}

// Where the samples go: stored to `samples` when it is set, else every input
// channel times the carrier into its output channel (`in` and `out` may be the
// same buffers).
struct Target {
  float* samples = nullptr;
  const float* const* in = nullptr;
  float* const* out = nullptr;
  int channels = 0;
};

// Hands `count` samples of the carrier, `carrier`, for the frames from `frame`
// on to the target.
void Deliver(const Target& target, int frame, const float* carrier, int count);

using Kernel = Point (*)(const Carrier::Lanes& lanes, Point start, int frames,
                         const Target& target);

// The portable kernel, which any x86-64 runs, and the widest one this
// processor runs (AVX2 with FMA, or the portable one). Both give the same
// samples within the rounding of a fused multiply-add.
Point RunPortable(const Carrier::Lanes& lanes, Point start, int frames, const Target& target);
Kernel Widest();

// The lanes for a step whose turn of one frame (by -step) is `turn`: lane 1 is
// `turn`, lane 2 w is lane w squared, and lanes w to 2 w - 1 are lanes 0 to
// w - 1 turned by lane w, so no lane is more than a few products away from the
// exact value. Automation that moves the frequency makes the lanes once per
// segment, so the widest version (AVX2, without fused multiply-adds) does the
// same products four lanes at a time; both give the same lanes bit for bit.
using LaneMaker = void (*)(Carrier::Lanes& lanes, Point turn);
void MakeLanesPortable(Carrier::Lanes& lanes, Point turn);
LaneMaker WidestLaneMaker();

}  // namespace orvane::ringmod::carrierkernels
