// What the quadratic and the cubic flattener share: the recursion limit of their subdivision,
// the tolerances below which they take points as collinear or angles as equal, and the squared
// distance they measure with.
#pragma once

#include <cmath>
#include <initializer_list>

namespace orvane::render {

inline constexpr unsigned kCurveRecursionLimit = 32;
// At most this many subdivision steps per curve (and steps of the forward differences): far more
// than a curve across any target needs, and a bound on the work when the approximation scale or
// the coordinates are out of all proportion. A subdivision that reaches it draws the rest of the
// curve as its chord.
inline constexpr unsigned kCurveMaxSteps = 1u << 12;
inline constexpr double kCurveCollinearityEpsilon = 1e-30;
inline constexpr double kCurveAngleToleranceEpsilon = 0.01;

// Whether every coordinate of a curve is finite and small enough for the subdivision's sums and
// squares; a curve that is not is not subdivided (its comparisons would never accept a piece,
// or its midpoints overflow) and becomes the line to its end point.
inline bool AllFinite(std::initializer_list<double> values) {
  for (double v : values) {
    if (!(std::fabs(v) <= 1e150)) return false;
  }
  return true;
}

inline double SquareDistance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  return dx * dx + dy * dy;
}

}  // namespace orvane::render
