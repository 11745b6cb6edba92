/*
 * Turns a quadratic curve into points in one of two ways, chosen by the method held in Curve3.
 * Curve3Inc stores differences in Init and computes a point per Vertex call, while Curve3Div fills
 * a point list in Init that Vertex then walks. Init must come before Vertex, and Rewind replays
 * the same curve without a new Init.
 */
#include "render/curves/curve3.h"

#include <cmath>
#include <numbers>

#include "render/curves/curve_tolerances.h"

namespace orvane::render {
void Curve3Inc::Init(double x1, double y1, double x2, double y2, double x3, double y3) {
  startX = x1;
  startY = y1;
  endX = x3;
  endY = y3;
  double len =
      std::sqrt(SquareDistance(x1, y1, x2, y2)) + std::sqrt(SquareDistance(x2, y2, x3, y3));
  const double steps = len * 0.25 * scale;
  // NaN differs from itself, so it takes the minimum of 4 and never reaches lround. A length of
  // 100 at scale 1 gives 25 steps.
  numSteps = steps < 4 || !(steps == steps) ? 4
             : steps > kCurveMaxSteps       ? static_cast<int>(kCurveMaxSteps)
                                            : static_cast<int>(std::lround(steps));
  double h = 1.0 / numSteps;
  double h2 = h * h;
  // Differences of the polynomial over a step h. For x values 0, 8, 8 and 4 steps, tmpX is -0.5,
  // dfx 3.5 and ddfx -1, which yields 0, 3.5, 6, 7.5, 8.
  double tmpX = (x1 - x2 * 2.0 + x3) * h2;
  double tmpY = (y1 - y2 * 2.0 + y3) * h2;
  savedFx = fx = x1;
  savedFy = fy = y1;
  savedDfx = dfx = tmpX + (x2 - x1) * (2.0 * h);
  savedDfy = dfy = tmpY + (y2 - y1) * (2.0 * h);
  ddfx = tmpX * 2.0;
  ddfy = tmpY * 2.0;
  step = numSteps;
}

void Curve3Inc::Rewind(unsigned) {
  // After Reset, step = numSteps would be 0 and Vertex would deliver a start point for a curve
  // that does not exist.
  if (numSteps == 0) {
    step = -1;
    return;
  }
  step = numSteps;
  fx = savedFx;
  fy = savedFy;
  dfx = savedDfx;
  dfy = savedDfy;
}

PathCommand Curve3Inc::Vertex(double* x, double* y) {
  if (step < 0) return CmdStop;
  if (step == numSteps) {
    *x = startX;
    *y = startY;
    --step;
    return CmdMoveTo;
  }
  // The end point is delivered as given, so rounding errors summed up in fx and fy cannot leave a
  // gap.
  if (step == 0) {
    *x = endX;
    *y = endY;
    --step;
    return CmdLineTo;
  }
  fx += dfx;
  fy += dfy;
  dfx += ddfx;
  dfy += ddfy;
  *x = fx;
  *y = fy;
  --step;
  return CmdLineTo;
}

void Curve3Div::Init(double x1, double y1, double x2, double y2, double x3, double y3) {
  points.RemoveAll();
  // Half a unit after scaling: scale 2 gives 0.25, kept squared as 0.0625.
  double tolerance = 0.5 / approximationScale;
  distanceToleranceSquare_ = tolerance * tolerance;
  points.Add({x1, y1});
  steps_ = 0;
  if (AllFinite({x1, y1, x2, y2, x3, y3})) subdivide(x1, y1, x2, y2, x3, y3, 0);
  points.Add({x3, y3});
  count = 0;
}

void Curve3Div::subdivide(double x1, double y1, double x2, double y2, double x3, double y3,
                          unsigned level) {
  if (level > kCurveRecursionLimit || ++steps_ > kCurveMaxSteps) return;

  double x12 = (x1 + x2) / 2, y12 = (y1 + y2) / 2;
  double x23 = (x2 + x3) / 2, y23 = (y2 + y3) / 2;
  double x123 = (x12 + x23) / 2, y123 = (y12 + y23) / 2;

  double dx = x3 - x1, dy = y3 - y1;
  // This is the control point's distance from the chord times the chord's length, so the test
  // below needs no square root. For (0,0), (5,0.4), (10,0) d is 4, and 16 <= 0.25 * 100 accepts
  // the piece at scale 1 with the point (5,0.2).
  double d = std::fabs((x2 - x3) * dy - (y2 - y3) * dx);

  if (d > kCurveCollinearityEpsilon) {
    // Regular case: the control point's distance from the chord against the tolerance.
    if (d * d <= distanceToleranceSquare_ * (dx * dx + dy * dy)) {
      if (angleTolerance < kCurveAngleToleranceEpsilon) {
        points.Add({x123, y123});
        return;
      }
      double a = std::fabs(std::atan2(y3 - y2, x3 - x2) - std::atan2(y2 - y1, x2 - x1));
      // Directions on both sides of the atan2 cut at pi differ by nearly 2 pi although the turn is
      // small.
      if (a >= std::numbers::pi) a = 2 * std::numbers::pi - a;
      if (a < angleTolerance) {
        points.Add({x123, y123});
        return;
      }
    }
  } else {
    // Collinear case: only a control point outside the chord needs a vertex.
    double len = dx * dx + dy * dy;
    double e;
    // Start and end coincide, so there is no chord to project on and len must not be a divisor.
    if (len == 0) {
      e = SquareDistance(x1, y1, x2, y2);
    } else {
      double u = ((x2 - x1) * dx + (y2 - y1) * dy) / len;
      if (u > 0 && u < 1) return;
      e = u <= 0 ? SquareDistance(x2, y2, x1, y1) : SquareDistance(x2, y2, x3, y3);
    }
    if (e < distanceToleranceSquare_) {
      points.Add({x2, y2});
      return;
    }
  }

  // The left half goes first to keep the points in curve order. The split point is not added here;
  // accepted pieces add their own.
  subdivide(x1, y1, x12, y12, x123, y123, level + 1);
  subdivide(x123, y123, x23, y23, x3, y3, level + 1);
}

PathCommand Curve3Div::Vertex(double* x, double* y) {
  if (count >= static_cast<int>(points.Size())) return CmdStop;
  const PointD& p = points[count++];
  *x = p.X;
  *y = p.Y;
  // count has already moved on, so 1 marks the first point.
  return count == 1 ? CmdMoveTo : CmdLineTo;
}

void Curve3::Init(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (approximationMethod == CurveInc) {
    curveInc.Init(x1, y1, x2, y2, x3, y3);
  } else {
    curveDiv.Init(x1, y1, x2, y2, x3, y3);
  }
}

void Curve3::Rewind(unsigned pathId) {
  if (approximationMethod == CurveInc) {
    curveInc.Rewind(pathId);
  } else {
    curveDiv.Rewind(pathId);
  }
}

PathCommand Curve3::Vertex(double* x, double* y) {
  return approximationMethod == CurveInc ? curveInc.Vertex(x, y) : curveDiv.Vertex(x, y);
}

}  // namespace orvane::render
