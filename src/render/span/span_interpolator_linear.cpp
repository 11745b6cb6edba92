#include "render/span/span_interpolator_linear.h"

namespace orvane::render {
namespace {

// Rounds half away from zero.
int roundToInt(double v) { return static_cast<int>(v < 0.0 ? v - 0.5 : v + 0.5); }

}  // namespace

void SpanInterpolatorLinear::Begin(double x, double y, int len) {
  double tx = x, ty = y;
  transformer.Transform(&tx, &ty);
  int x1 = roundToInt(tx * subpixelScale);
  int y1 = roundToInt(ty * subpixelScale);

  tx = x + len;
  ty = y;
  transformer.Transform(&tx, &ty);
  int x2 = roundToInt(tx * subpixelScale);
  int y2 = roundToInt(ty * subpixelScale);

  liX = Dda2LineInterpolator(x1, x2, len);
  liY = Dda2LineInterpolator(y1, y2, len);
}

}  // namespace orvane::render
