// Conversion between double coordinates and the rasteriser's integer subpixels.
#pragma once

#include <cstdint>

#include "render/rasterizer/cell_aa.h"

namespace orvane::render {

struct IntConv {
  // v x 256 rounded half away from zero. Values beyond +/-2^62 subpixels (far outside what the
  // cell store keeps, which clamps to +/-0x7FFFFFFF anyway) are limited first so that the
  // conversion is always defined; not-a-number becomes 0.
  static int64_t Upscale(double v) {
    constexpr double kLimit = 4611686018427387904.0;  // 2^62
    double s = v * static_cast<double>(kPolySubpixelScale);
    if (!(s == s)) return 0;
    if (s > kLimit) s = kLimit;
    if (s < -kLimit) s = -kLimit;
    return static_cast<int64_t>(s >= 0 ? s + 0.5 : s - 0.5);
  }
  // v / 256 truncated toward zero.
  static int64_t Downscale(int64_t v) { return v / kPolySubpixelScale; }
};

}  // namespace orvane::render
