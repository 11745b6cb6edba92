// Clippers sit between the rasteriser's contour commands (in pixels) and the cell store (in
// subpixels): they convert the points and decide which lines reach the store.
#pragma once

#include <cstdint>

#include "render/rasterizer/rasterizer_cells_aa.h"

namespace orvane::render {

class RasterizerClipper {
 public:
  virtual ~RasterizerClipper() = default;
  // Box in pixels.
  virtual void ClipBox(double x1, double y1, double x2, double y2) = 0;
  virtual void ResetClipping() = 0;
  // Points are finite; the rasteriser drops the others before they get here.
  virtual void MoveTo(double x, double y) = 0;
  // Hands the line from the last point to (x, y) to the sink and makes (x, y) the last point.
  virtual void LineTo(RasterizerCellsAASimple& sink, double x, double y) = 0;
};

// The pass-through clipper: lines reach the cell store unchanged and clipping happens per span
// in the base renderer and the pixel format.
class RasterizerSlNoClip final : public RasterizerClipper {
 public:
  void ClipBox(double, double, double, double) override {}
  void ResetClipping() override {}
  void MoveTo(double x, double y) override;
  void LineTo(RasterizerCellsAASimple& sink, double x, double y) override;

 private:
  int64_t x1_ = 0;
  int64_t y1_ = 0;
};

// Clips lines to the box before they reach the cell store, so that the cells, and the time and
// memory spent on them, stay within the box whatever the coordinates. Coverage inside the box is
// kept: a line wholly inside passes unchanged, the parts above and below the box are dropped
// (they only touch rows outside it), and the parts left or right of it become vertical lines on
// the box's left or right edge with the same vertical extent, so every row inside keeps the
// winding it had. Only a line that crosses the edge is cut, at a point rounded to subpixels.
// Without a box (ResetClipping) it passes everything like RasterizerSlNoClip.
class RasterizerSlClip final : public RasterizerClipper {
 public:
  void ClipBox(double x1, double y1, double x2, double y2) override;
  void ResetClipping() override { clipping_ = false; }
  void MoveTo(double x, double y) override;
  void LineTo(RasterizerCellsAASimple& sink, double x, double y) override;

 private:
  unsigned flags(double x, double y) const;
  // The part of a line whose Y lies inside the box, cut at the left and right edges.
  void lineInRows(RasterizerCellsAASimple& sink, double x1, double y1, double x2, double y2) const;

  double boxX1_ = 0, boxY1_ = 0, boxX2_ = 0, boxY2_ = 0;
  bool clipping_ = false;
  // The last point in pixels, in subpixels and its position against the box.
  double x1_ = 0;
  double y1_ = 0;
  int64_t sx1_ = 0;
  int64_t sy1_ = 0;
  unsigned f1_ = 0;
};

}  // namespace orvane::render
