// Clippers sit between the rasteriser's contour commands and the cell store.
#pragma once

#include <cstdint>

#include "render/rasterizer/rasterizer_cells_aa.h"

namespace orvane::render {

class RasterizerClipper {
 public:
  virtual ~RasterizerClipper() = default;
  // Box in subpixels.
  virtual void ClipBox(int64_t x1, int64_t y1, int64_t x2, int64_t y2) = 0;
  virtual void ResetClipping() = 0;
  virtual void MoveTo(int64_t x, int64_t y) = 0;
  // Hands the line from the last point to (x, y) to the sink and makes (x, y) the last point.
  virtual void LineTo(RasterizerCellsAASimple& sink, int64_t x, int64_t y) = 0;
};

// The pass-through clipper: lines reach the cell store unchanged and clipping happens per span
// in the base renderer and the pixel format.
class RasterizerSlNoClip final : public RasterizerClipper {
 public:
  void ClipBox(int64_t, int64_t, int64_t, int64_t) override {}
  void ResetClipping() override {}
  void MoveTo(int64_t x, int64_t y) override {
    x1_ = x;
    y1_ = y;
  }
  void LineTo(RasterizerCellsAASimple& sink, int64_t x, int64_t y) override {
    sink.Line(x1_, y1_, x, y);
    x1_ = x;
    y1_ = y;
  }

 private:
  int64_t x1_ = 0;
  int64_t y1_ = 0;
};

}  // namespace orvane::render
