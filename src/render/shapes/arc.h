// An elliptic arc as a vertex source: the first vertex is a move-to, the last one lies exactly on
// the end angle.
#pragma once

#include "render/basics/vertex_source.h"

namespace orvane::render {

class Arc : public VertexSource {
 public:
  Arc() = default;
  // Angles in radians; ccw runs toward increasing angles.
  Arc(double x, double y, double rx, double ry, double a1, double a2, bool ccw = true);

  void Init(double x, double y, double rx, double ry, double a1, double a2, bool ccw = true);
  // Greater scales give more vertices; the step keeps the chord within 0.125 / scale of the arc.
  void SetApproximationScale(double s);
  double ApproximationScale() const { return scale; }

  void Rewind(unsigned pathId) override;
  PathCommand Vertex(double* x, double* y) override;

  double x = 0, y = 0;
  double rx = 0, ry = 0;
  double angle = 0;
  double start = 0;
  double end = 0;
  double scale = 1.0;
  double da = 0;
  bool ccw = true;
  bool initialized = false;
  PathCommand pathCmd = CmdStop;

 private:
  void normalize(double a1, double a2, bool ccwArc);
};

}  // namespace orvane::render
