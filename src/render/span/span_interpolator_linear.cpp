#include "render/span/span_interpolator_linear.h"

namespace orvane::render {
namespace {

// Rounds half away from zero, within +-2^29 subpixels (about 2 million pixels) so that the
// steppers' differences (up to 2^30) and their steps cannot overflow; not-a-number counts as 0.
int roundSubpixels(double v) {
  constexpr double kLimit = 536870912.0;
  if (!(v > -kLimit)) return v < 0 ? -536870912 : 0;
  if (v > kLimit) return 536870912;
  return static_cast<int>(v < 0.0 ? v - 0.5 : v + 0.5);
}

}  // namespace

void SpanInterpolatorLinear::Begin(double x, double y, int len) {
  double tx = x, ty = y;
  transformer.Transform(&tx, &ty);
  int x1 = roundSubpixels(tx * subpixelScale);
  int y1 = roundSubpixels(ty * subpixelScale);

  tx = x + len;
  ty = y;
  transformer.Transform(&tx, &ty);
  int x2 = roundSubpixels(tx * subpixelScale);
  int y2 = roundSubpixels(ty * subpixelScale);

  liX = Dda2LineInterpolator(x1, x2, len);
  liY = Dda2LineInterpolator(y1, y2, len);
}

}  // namespace orvane::render
