/*
 * Turns a cubic curve into points, either by forward differences computed one per Vertex call or
 * by a recursive split that fills a point list during Init. Curve4 forwards to the one its method
 * selects. The split accepts a piece once both control points lie close enough to the chord, with
 * optional tests on the turning angle and on cusps. Tolerances are read during Init, so a change
 * to them affects the next curve and not the points already stored.
 */
#include "render/curves/curve4.h"

#include <cmath>
#include <numbers>

#include "render/curves/curve_tolerances.h"

namespace orvane::render {
namespace {

// The absolute difference of two directions, folded into [0, pi].
double turn(double a1, double a2) {
  double a = std::fabs(a1 - a2);
  if (a >= std::numbers::pi) a = 2 * std::numbers::pi - a;
  return a;
}

}  // namespace

void Curve4Inc::Init(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4) {
  startX = x1;
  startY = y1;
  endX = x4;
  endY = y4;
  double len = std::sqrt(SquareDistance(x1, y1, x2, y2)) +
               std::sqrt(SquareDistance(x2, y2, x3, y3)) +
               std::sqrt(SquareDistance(x3, y3, x4, y4));
  const double steps = len * 0.25 * scale;
  // The order of the tests keeps NaN and huge values away from lround: NaN gets 4 steps and
  // oversized lengths get kCurveMaxSteps.
  numSteps = steps < 4 || !(steps == steps) ? 4
             : steps > kCurveMaxSteps       ? static_cast<int>(kCurveMaxSteps)
                                            : static_cast<int>(std::lround(steps));
  double h = 1.0 / numSteps;
  double h2 = h * h, h3 = h2 * h;
  // Factors for the first, second and third differences of the cubic over a step h. For x values
  // 0, 0, 0, 64 at scale 0.25 there are 4 steps; dfx is 1, ddfx 6 and dddfx 6, which yields 0, 1,
  // 8, 27, 64.
  double pre1 = 3.0 * h, pre2 = 3.0 * h2, pre4 = 6.0 * h2, pre5 = 6.0 * h3;
  double tmp1X = x1 - x2 * 2.0 + x3, tmp1Y = y1 - y2 * 2.0 + y3;
  double tmp2X = (x2 - x3) * 3.0 - x1 + x4, tmp2Y = (y2 - y3) * 3.0 - y1 + y4;
  savedFx = fx = x1;
  savedFy = fy = y1;
  savedDfx = dfx = (x2 - x1) * pre1 + tmp1X * pre2 + tmp2X * h3;
  savedDfy = dfy = (y2 - y1) * pre1 + tmp1Y * pre2 + tmp2Y * h3;
  savedDdfx = ddfx = tmp1X * pre4 + tmp2X * pre5;
  savedDdfy = ddfy = tmp1Y * pre4 + tmp2Y * pre5;
  dddfx = tmp2X * pre5;
  dddfy = tmp2Y * pre5;
  step = numSteps;
}

// The second differences change along a cubic, so they are restored too; the third ones are
// constant and need no saved copy.
void Curve4Inc::Rewind(unsigned) {
  if (numSteps == 0) {
    step = -1;
    return;
  }
  step = numSteps;
  fx = savedFx;
  fy = savedFy;
  dfx = savedDfx;
  dfy = savedDfy;
  ddfx = savedDdfx;
  ddfy = savedDdfy;
}

// step runs down from numSteps to 0 and then rests at -1, so a curve yields numSteps + 1 points,
// the first and last exactly as given.
PathCommand Curve4Inc::Vertex(double* x, double* y) {
  if (step < 0) return CmdStop;
  if (step == numSteps) {
    *x = startX;
    *y = startY;
    --step;
    return CmdMoveTo;
  }
  if (step == 0) {
    *x = endX;
    *y = endY;
    --step;
    return CmdLineTo;
  }
  // The order matters: each value adds the next difference before that difference itself advances.
  fx += dfx;
  fy += dfy;
  dfx += ddfx;
  dfy += ddfy;
  ddfx += dddfx;
  ddfy += dddfy;
  *x = fx;
  *y = fy;
  --step;
  return CmdLineTo;
}

// Stored as the turn above which a corner counts as a cusp: 0.5 becomes about 2.64 radians. 0
// stays 0 and turns the test off.
void Curve4Div::SetCuspLimit(double v) { cuspLimit = v == 0.0 ? 0.0 : std::numbers::pi - v; }

void Curve4Div::Init(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4) {
  points.RemoveAll();
  double tolerance = 0.5 / approximationScale;
  distanceToleranceSquare_ = tolerance * tolerance;
  // Start and end are added outside the recursion, so even a curve that is not subdivided gives a
  // line.
  points.Add({x1, y1});
  steps_ = 0;
  if (AllFinite({x1, y1, x2, y2, x3, y3, x4, y4})) subdivide(x1, y1, x2, y2, x3, y3, x4, y4, 0);
  points.Add({x4, y4});
  count = 0;
}

void Curve4Div::subdivide(double x1, double y1, double x2, double y2, double x3, double y3,
                          double x4, double y4, unsigned level) {
  if (level > kCurveRecursionLimit || ++steps_ > kCurveMaxSteps) return;

  double x12 = (x1 + x2) / 2, y12 = (y1 + y2) / 2;
  double x23 = (x2 + x3) / 2, y23 = (y2 + y3) / 2;
  double x34 = (x3 + x4) / 2, y34 = (y3 + y4) / 2;
  double x123 = (x12 + x23) / 2, y123 = (y12 + y23) / 2;
  double x234 = (x23 + x34) / 2, y234 = (y23 + y34) / 2;
  double x1234 = (x123 + x234) / 2, y1234 = (y123 + y234) / 2;

  double dx = x4 - x1, dy = y4 - y1;
  // d2 and d3 are the distances of the two control points from the chord, each multiplied by the
  // chord's length. Comparing squares with tolerance * chord therefore avoids a square root.
  double d2 = std::fabs((x2 - x4) * dy - (y2 - y4) * dx);
  double d3 = std::fabs((x3 - x4) * dy - (y3 - y4) * dx);
  double tolerance = distanceToleranceSquare_;
  double chord = dx * dx + dy * dy;

  // Bit 2 says the first control point is off the chord's line, bit 1 the second, so 3 reaches the
  // default case.
  int kind = (d2 > kCurveCollinearityEpsilon ? 2 : 0) + (d3 > kCurveCollinearityEpsilon ? 1 : 0);
  switch (kind) {
    case 0: {
      // All collinear: a control point outside the chord may need a vertex of its own.
      if (chord == 0) {
        // With coinciding ends there is no direction to project on, so each control point is
        // measured from its nearer neighbour in the point order.
        d2 = SquareDistance(x1, y1, x2, y2);
        d3 = SquareDistance(x4, y4, x3, y3);
      } else {
        double k = 1 / chord;
        // u2 and u3 are positions along the chord, 0 at its start and 1 at its end.
        double u2 = k * ((x2 - x1) * dx + (y2 - y1) * dy);
        double u3 = k * ((x3 - x1) * dx + (y3 - y1) * dy);
        // Both control points project inside the chord, so the piece is the chord and needs no
        // vertex.
        if (u2 > 0 && u2 < 1 && u3 > 0 && u3 < 1) return;
        d2 = u2 <= 0   ? SquareDistance(x2, y2, x1, y1)
             : u2 >= 1 ? SquareDistance(x2, y2, x4, y4)
                       : SquareDistance(x2, y2, x1 + u2 * dx, y1 + u2 * dy);
        d3 = u3 <= 0   ? SquareDistance(x3, y3, x1, y1)
             : u3 >= 1 ? SquareDistance(x3, y3, x4, y4)
                       : SquareDistance(x3, y3, x1 + u3 * dx, y1 + u3 * dy);
      }
      // From here d2 and d3 are squared distances, unlike the values computed above. The farther
      // control point decides: within the tolerance it becomes the vertex, otherwise the piece is
      // split.
      if (d2 > d3) {
        if (d2 < tolerance) {
          points.Add({x2, y2});
          return;
        }
      } else if (d3 < tolerance) {
        points.Add({x3, y3});
        return;
      }
      break;
    }
    case 1:
      // Only the second control point lies off the chord.
      if (d3 * d3 <= tolerance * chord) {
        if (angleTolerance < kCurveAngleToleranceEpsilon) {
          points.Add({x23, y23});
          return;
        }
        // The first control point is on the chord's line, so the turn is measured at the second
        // one, between the last two legs.
        double a = turn(std::atan2(y4 - y3, x4 - x3), std::atan2(y3 - y2, x3 - x2));
        if (a < angleTolerance) {
          points.Add({x2, y2});
          points.Add({x3, y3});
          return;
        }
        // A very sharp turn ends the recursion with the control point as the corner, where the
        // angle test would otherwise keep splitting.
        if (cuspLimit != 0.0 && a > cuspLimit) {
          points.Add({x3, y3});
          return;
        }
      }
      break;
    case 2:
      // Only the first control point lies off the chord.
      if (d2 * d2 <= tolerance * chord) {
        if (angleTolerance < kCurveAngleToleranceEpsilon) {
          points.Add({x23, y23});
          return;
        }
        double a = turn(std::atan2(y3 - y2, x3 - x2), std::atan2(y2 - y1, x2 - x1));
        if (a < angleTolerance) {
          points.Add({x2, y2});
          points.Add({x3, y3});
          return;
        }
        if (cuspLimit != 0.0 && a > cuspLimit) {
          points.Add({x2, y2});
          return;
        }
      }
      break;
    default: {
      // Regular case.
      if ((d2 + d3) * (d2 + d3) <= tolerance * chord) {
        // An angle tolerance below the epsilon means distance alone decides. For (0,0), (3,0.2),
        // (7,0.2), (10,0) d2 and d3 are 2, and 16 <= 25 at scale 1 adds (5,0.2).
        if (angleTolerance < kCurveAngleToleranceEpsilon) {
          points.Add({x23, y23});
          return;
        }
        // The middle leg's direction serves both turns, a1 at the first control point and a2 at
        // the second; their sum is the piece's whole turn.
        double middle = std::atan2(y3 - y2, x3 - x2);
        double a1 = turn(middle, std::atan2(y2 - y1, x2 - x1));
        double a2 = turn(std::atan2(y4 - y3, x4 - x3), middle);
        if (a1 + a2 < angleTolerance) {
          points.Add({x23, y23});
          return;
        }
        if (cuspLimit != 0.0) {
          if (a1 > cuspLimit) {
            points.Add({x2, y2});
            return;
          }
          if (a2 > cuspLimit) {
            points.Add({x3, y3});
            return;
          }
        }
      }
      break;
    }
  }

  // Both halves share the split point, and the first is finished before the second so that the
  // list follows the curve.
  subdivide(x1, y1, x12, y12, x123, y123, x1234, y1234, level + 1);
  subdivide(x1234, y1234, x234, y234, x34, y34, x4, y4, level + 1);
}

PathCommand Curve4Div::Vertex(double* x, double* y) {
  if (count >= static_cast<int>(points.Size())) return CmdStop;
  const PointD& p = points[count++];
  *x = p.X;
  *y = p.Y;
  return count == 1 ? CmdMoveTo : CmdLineTo;
}

void Curve4::Init(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4) {
  if (approximationMethod == CurveInc) {
    curveInc.Init(x1, y1, x2, y2, x3, y3, x4, y4);
  } else {
    curveDiv.Init(x1, y1, x2, y2, x3, y3, x4, y4);
  }
}

void Curve4::Rewind(unsigned pathId) {
  if (approximationMethod == CurveInc) {
    curveInc.Rewind(pathId);
  } else {
    curveDiv.Rewind(pathId);
  }
}

PathCommand Curve4::Vertex(double* x, double* y) {
  return approximationMethod == CurveInc ? curveInc.Vertex(x, y) : curveDiv.Vertex(x, y);
}

}  // namespace orvane::render
