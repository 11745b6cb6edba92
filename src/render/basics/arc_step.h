// The angle step with which arcs of round joins, caps and rounded corners are approximated.
#pragma once

#include <cmath>
#include <numbers>

namespace orvane::render {

// At most this many steps to a full circle, however large the radius or the approximation scale.
inline constexpr double kArcMaxSteps = 1024;

// The step that keeps the chord within 0.125 / scale of an arc of the given radius, no finer
// than a full circle in kArcMaxSteps steps (not-a-number becomes that finest step too).
inline double ArcStep(double radius, double scale) {
  constexpr double kFinest = 2 * std::numbers::pi / kArcMaxSteps;
  const double da = 2 * std::acos(radius / (radius + 0.125 / scale));
  return da >= kFinest ? da : kFinest;
}

// The whole steps of da in an angle (0 for a negative or undefined one).
inline int ArcSteps(double angle, double da) {
  const double n = angle / da;
  return n > 0 ? static_cast<int>(n < 4 * kArcMaxSteps ? n : 4 * kArcMaxSteps) : 0;
}

}  // namespace orvane::render
