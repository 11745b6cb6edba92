// What the quadratic and the cubic flattener share: the recursion limit of their subdivision,
// the tolerances below which they take points as collinear or angles as equal, and the squared
// distance they measure with.
#pragma once

namespace orvane::render {

inline constexpr unsigned kCurveRecursionLimit = 32;
inline constexpr double kCurveCollinearityEpsilon = 1e-30;
inline constexpr double kCurveAngleToleranceEpsilon = 0.01;

inline double SquareDistance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  return dx * dx + dy * dy;
}

}  // namespace orvane::render
