// Maps the pixels of a span through an affine matrix: both ends are transformed exactly and the
// pixels between are stepped linearly, in 1/256 pixel.
#pragma once

#include "render/basics/dda2_line_interpolator.h"
#include "render/transform/trans_affine.h"

namespace orvane::render {

class SpanInterpolatorLinear {
 public:
  static constexpr int subpixelShift = 8;
  static constexpr int subpixelScale = 1 << subpixelShift;

  explicit SpanInterpolatorLinear(const TransAffine& trans) : transformer(trans) {}

  void Begin(double x, double y, int len);
  void Coordinates(int* x, int* y) const {
    *x = liX.Y();
    *y = liY.Y();
  }
  void Next() {
    ++liX;
    ++liY;
  }

  TransAffine transformer;
  Dda2LineInterpolator liX;
  Dda2LineInterpolator liY;
};

}  // namespace orvane::render
