// A rectangle with elliptic corners as a vertex source: four counter-clockwise corner arcs
// (top-left, top-right, bottom-right, bottom-left), then a closing end-of-polygon.
#pragma once

#include <cstdint>

#include "render/basics/vertex_source.h"
#include "render/shapes/arc.h"

namespace orvane::render {

class RoundedRect : public VertexSource {
 public:
  RoundedRect() = default;
  RoundedRect(double x1, double y1, double x2, double y2, double r);

  // Stores the corners ordered so that x1 <= x2 and y1 <= y2.
  void SetRect(double x1, double y1, double x2, double y2);
  void SetRadius(double r);
  void SetRadius(double rx, double ry);
  // Radii per corner: top-left, top-right, bottom-right, bottom-left.
  void SetRadius(double rx1, double ry1, double rx2, double ry2, double rx3, double ry3, double rx4,
                 double ry4);
  // Scales all radii down together so that opposite corners never overlap.
  void NormalizeRadius();
  void SetApproximationScale(double s) { arc.SetApproximationScale(s); }

  void Rewind(unsigned) override { status = 0; }
  PathCommand Vertex(double* x, double* y) override;

  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double rx1 = 0, ry1 = 0, rx2 = 0, ry2 = 0, rx3 = 0, ry3 = 0, rx4 = 0, ry4 = 0;
  uint32_t status = 0;
  Arc arc;
};

}  // namespace orvane::render
