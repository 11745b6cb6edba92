// Replaces the quadratic and cubic curve segments of a source by line segments.
#pragma once

#include "render/basics/vertex_source.h"
#include "render/curves/curve3.h"
#include "render/curves/curve4.h"

namespace orvane::render {

// Holds its source by plain pointer and does not delete it; a null source reads as an empty path.
class ConvCurve : public VertexSource {
 public:
  explicit ConvCurve(VertexSource* src = nullptr) : source(src) {}

  void Attach(VertexSource* src) { source = src; }
  // Set this between curves: the flatteners look at the method on every Vertex call, not just in
  // Init.
  void SetApproximationMethod(unsigned method) {
    curve3.SetApproximationMethod(method);
    curve4.SetApproximationMethod(method);
  }
  // Takes effect with the next curve, since Init computes the steps or points.
  void SetApproximationScale(double s) {
    curve3.SetApproximationScale(s);
    curve4.SetApproximationScale(s);
  }
  void SetAngleTolerance(double a) {
    curve3.SetAngleTolerance(a);
    curve4.SetAngleTolerance(a);
  }
  void SetCuspLimit(double v) { curve4.SetCuspLimit(v); }

  void Rewind(unsigned pathId) override;
  PathCommand Vertex(double* x, double* y) override;

  VertexSource* source;
  double lastX = 0;
  double lastY = 0;
  Curve3 curve3;
  Curve4 curve4;
};

}  // namespace orvane::render
