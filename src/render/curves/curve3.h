// Quadratic Bézier flattening: by adaptive subdivision (the default) or by forward differences.
// Each yields the start point with CmdMoveTo and the further points with CmdLineTo.
#pragma once

#include "render/array/pod_bvector.h"
#include "render/basics/path_command.h"
#include "render/basics/point.h"

namespace orvane::render {

enum CurveApproximationMethod : unsigned { CurveInc = 0, CurveDiv = 1 };

// Forward differences with at least 4 steps, one per 4 units of control polygon length.
class Curve3Inc {
 public:
  void Reset() {
    numSteps = 0;
    step = -1;
  }
  void Init(double x1, double y1, double x2, double y2, double x3, double y3);
  void SetApproximationScale(double s) { scale = s; }
  double ApproximationScale() const { return scale; }
  void Rewind(unsigned pathId);
  PathCommand Vertex(double* x, double* y);

  int numSteps = 0;
  int step = -1;
  double scale = 1.0;
  double startX = 0, startY = 0, endX = 0, endY = 0;
  double fx = 0, fy = 0, dfx = 0, dfy = 0, ddfx = 0, ddfy = 0;
  double savedFx = 0, savedFy = 0, savedDfx = 0, savedDfy = 0;
};

// Adaptive subdivision: a piece is accepted when its control point lies within
// 0.5 / approximationScale of the chord (and, with an angle tolerance, when it turns little).
class Curve3Div {
 public:
  void Reset() {
    points.RemoveAll();
    count = 0;
  }
  void Init(double x1, double y1, double x2, double y2, double x3, double y3);
  void SetApproximationScale(double s) { approximationScale = s; }
  double ApproximationScale() const { return approximationScale; }
  void SetAngleTolerance(double a) { angleTolerance = a; }
  void Rewind(unsigned) { count = 0; }
  PathCommand Vertex(double* x, double* y);

  double approximationScale = 1.0;
  double angleTolerance = 0.0;
  int count = 0;
  PodBVector<PointD> points;

 private:
  void subdivide(double x1, double y1, double x2, double y2, double x3, double y3, unsigned level);
  double distanceToleranceSquare_ = 0;
  unsigned steps_ = 0;  // subdivision steps of the current curve
};

class Curve3 {
 public:
  void Reset() {
    curveInc.Reset();
    curveDiv.Reset();
  }
  void Init(double x1, double y1, double x2, double y2, double x3, double y3);
  void SetApproximationMethod(unsigned method) { approximationMethod = method; }
  void SetApproximationScale(double s) {
    curveInc.SetApproximationScale(s);
    curveDiv.SetApproximationScale(s);
  }
  void SetAngleTolerance(double a) { curveDiv.SetAngleTolerance(a); }
  void Rewind(unsigned pathId);
  PathCommand Vertex(double* x, double* y);

  unsigned approximationMethod = CurveDiv;
  Curve3Inc curveInc;
  Curve3Div curveDiv;
};

}  // namespace orvane::render
