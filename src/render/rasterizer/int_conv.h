// Conversion between double coordinates and the rasteriser's integer subpixels.
#pragma once

#include <cstdint>

#include "render/rasterizer/cell_aa.h"

namespace orvane::render {

struct IntConv {
  // v x 256 rounded half away from zero.
  static int64_t Upscale(double v) {
    const double s = v * static_cast<double>(kPolySubpixelScale);
    return static_cast<int64_t>(s >= 0 ? s + 0.5 : s - 0.5);
  }
  // v / 256 truncated toward zero.
  static int64_t Downscale(int64_t v) { return v / kPolySubpixelScale; }
};

}  // namespace orvane::render
