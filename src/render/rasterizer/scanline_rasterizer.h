// The rasteriser as the scanline renderers see it.
#pragma once

#include "render/scanline/scanline.h"

namespace orvane::render {

class ScanlineRasterizer {
 public:
  virtual ~ScanlineRasterizer() = default;
  // X range of the outline's cells in pixels.
  virtual int MinX() const = 0;
  virtual int MaxX() const = 0;
  // Closes and sorts the outline; false when it has no cells.
  virtual bool RewindScanlines() = 0;
  // Fills the scanline with the next row that has coverage; false when the rows are exhausted.
  virtual bool SweepScanline(Scanline& scanline) = 0;
};

}  // namespace orvane::render
