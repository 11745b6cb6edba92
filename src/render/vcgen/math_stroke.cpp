/*
 * Computes the points a stroke's outline takes at line ends and corners. CalcCap and CalcJoin
 * clear the output list before filling it, so the points have to be used before the next call.
 * Both turn a segment into an offset of length widthAbs, applied as (x + dx, y - dy), which picks
 * the side being outlined; passing the vertices in reverse order gives the other side. CalcJoin
 * separates inner from outer corners and leaves pointed and round shapes to calcMiter and calcArc.
 */
#include "render/vcgen/math_stroke.h"

#include <cmath>
#include <numbers>

#include "render/basics/arc_step.h"

namespace orvane::render {
namespace {

constexpr double kIntersectionEpsilon = 1e-30;

// Positive when (x, y) lies to one side of the line (x1, y1) -> (x2, y2), negative on the other.
double crossProduct(double x1, double y1, double x2, double y2, double x, double y) {
  return (x - x2) * (y2 - y1) - (y - y2) * (x2 - x1);
}

// The intersection of the lines a-b and c-d; false when they are parallel.
bool intersection(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                  double dy, double* x, double* y) {
  double num = (ay - cy) * (dx - cx) - (ax - cx) * (dy - cy);
  double den = (dy - cy) * (bx - ax) - (dx - cx) * (by - ay);
  if (std::fabs(den) < kIntersectionEpsilon) return false;
  double r = num / den;
  *x = ax + r * (bx - ax);
  *y = ay + r * (by - ay);
  return true;
}

void add(StrokePoints& out, double x, double y) { out.Add(PointD{x, y}); }

}  // namespace

void MathStroke::SetWidth(double w) {
  width = w;
  if (w < 0) {
    widthAbs = -w;
    widthSign = -1;
  } else {
    widthAbs = w;
    widthSign = 1;
  }
  widthEps = w / 1024.0;
}

void MathStroke::calcArc(StrokePoints& out, double x, double y, double dx1, double dy1, double dx2,
                         double dy2) const {
  // The angles are taken with the sign of the width because the points below are multiplied by
  // width itself, which turns them back when it is negative.
  double a1 = std::atan2(dy1 * widthSign, dx1 * widthSign);
  double a2 = std::atan2(dy2 * widthSign, dx2 * widthSign);
  double da = ArcStep(widthAbs, approxScale);

  add(out, x + dx1, y + dy1);
  if (widthSign > 0) {
    if (a1 > a2) a2 += 2 * std::numbers::pi;
    int n = ArcSteps(a2 - a1, da);
    // Spreading the sweep over n + 1 equal steps leaves n points between the exact end points: 90
    // degrees with n = 2 puts them at 30 and 60.
    da = (a2 - a1) / (n + 1);
    a1 += da;
    for (int i = 0; i < n; ++i, a1 += da) {
      add(out, x + std::cos(a1) * width, y + std::sin(a1) * width);
    }
  } else {
    if (a1 < a2) a2 -= 2 * std::numbers::pi;
    int n = ArcSteps(a1 - a2, da);
    da = (a1 - a2) / (n + 1);
    a1 -= da;
    for (int i = 0; i < n; ++i, a1 -= da) {
      add(out, x + std::cos(a1) * width, y + std::sin(a1) * width);
    }
  }
  add(out, x + dx2, y + dy2);
}

void MathStroke::calcMiter(StrokePoints& out, const VertexDist& v0, const VertexDist& v1,
                           const VertexDist& v2, double dx1, double dy1, double dx2, double dy2,
                           int join, double limit, double dbevel) const {
  double xi = v1.X, yi = v1.Y;
  double di = 1;
  double lim = widthAbs * limit;
  bool intersectionFailed = true;

  if (intersection(v0.X + dx1, v0.Y - dy1, v1.X + dx1, v1.Y - dy1, v1.X + dx2, v1.Y - dy2,
                   v2.X + dx2, v2.Y - dy2, &xi, &yi)) {
    di = std::hypot(xi - v1.X, yi - v1.Y);
    if (di <= lim) {
      add(out, xi, yi);
      return;
    }
    intersectionFailed = false;
  } else {
    // Parallel offset lines: when the path goes straight on, one offset point is the join.
    double x2 = v1.X + dx1, y2 = v1.Y - dy1;
    // The offset point lies on the same side of both segments when the direction is kept; on a
    // reversal the sides differ, and the switch below builds the join.
    if ((crossProduct(v0.X, v0.Y, v1.X, v1.Y, x2, y2) < 0.0) ==
        (crossProduct(v1.X, v1.Y, v2.X, v2.Y, x2, y2) < 0.0)) {
      add(out, v1.X + dx1, v1.Y - dy1);
      return;
    }
  }

  // The miter limit is exceeded.
  switch (join) {
    case MiterJoinRevert:
      add(out, v1.X + dx1, v1.Y - dy1);
      add(out, v1.X + dx2, v1.Y - dy2);
      break;
    case MiterJoinRound:
      calcArc(out, v1.X, v1.Y, dx1, -dy1, dx2, -dy2);
      break;
    default:
      if (intersectionFailed) {
        // The path doubles back, so both offset points are pushed past v1 by widthAbs * limit to
        // square off the end: width 1 and limit 4 put it 4 units beyond.
        double m = limit * widthSign;
        add(out, v1.X + dx1 + dy1 * m, v1.Y - dy1 + dx1 * m);
        add(out, v1.X + dx2 - dy2 * m, v1.Y - dy2 - dx2 * m);
      } else {
        double x1 = v1.X + dx1, y1 = v1.Y - dy1;
        double x2 = v1.X + dx2, y2 = v1.Y - dy2;
        // Cuts the tip off at distance lim from v1; k is the share of the way from bevel to tip.
        // For a right-angle turn with width 10 and limit 1.2, di is 14.14 and dbevel 7.07, so k is
        // about 0.7.
        double k = (lim - dbevel) / (di - dbevel);
        add(out, x1 + (xi - x1) * k, y1 + (yi - y1) * k);
        add(out, x2 + (xi - x2) * k, y2 + (yi - y2) * k);
      }
      break;
  }
}

void MathStroke::CalcCap(StrokePoints& out, const VertexDist& v0, const VertexDist& v1,
                         double len) const {
  out.RemoveAll();
  // len has to be the non-zero distance from v0 to v1, as it scales the offset to the width.
  double dx = width * (v1.Y - v0.Y) / len;
  double dy = width * (v1.X - v0.X) / len;

  if (lineCap != RoundCap) {
    double sx = 0, sy = 0;
    if (lineCap == SquareCap) {
      // A square cap moves both corners back, away from v1: for v0 (0, 0), v1 (10, 0) and width 2
      // they are (-2, 2) and (-2, -2).
      sx = dy * widthSign;
      sy = dx * widthSign;
    }
    add(out, v0.X - dx - sx, v0.Y + dy - sy);
    add(out, v0.X + dx - sx, v0.Y - dy - sy);
    return;
  }

  double da = ArcStep(widthAbs, approxScale);
  int n = ArcSteps(std::numbers::pi, da);
  da = std::numbers::pi / (n + 1);
  add(out, v0.X - dx, v0.Y + dy);
  if (widthSign > 0) {
    double a1 = std::atan2(dy, -dx) + da;
    for (int i = 0; i < n; ++i, a1 += da) {
      add(out, v0.X + std::cos(a1) * width, v0.Y + std::sin(a1) * width);
    }
  } else {
    double a1 = std::atan2(-dy, dx) - da;
    for (int i = 0; i < n; ++i, a1 -= da) {
      add(out, v0.X + std::cos(a1) * width, v0.Y + std::sin(a1) * width);
    }
  }
  add(out, v0.X + dx, v0.Y - dy);
}

void MathStroke::CalcJoin(StrokePoints& out, const VertexDist& v0, const VertexDist& v1,
                          const VertexDist& v2, double len1, double len2) const {
  double dx1 = width * (v1.Y - v0.Y) / len1;
  double dy1 = width * (v1.X - v0.X) / len1;
  double dx2 = width * (v2.Y - v1.Y) / len2;
  double dy2 = width * (v2.X - v1.X) / len2;

  out.RemoveAll();

  double cp = crossProduct(v0.X, v0.Y, v1.X, v1.Y, v2.X, v2.Y);
  // The corner is an inner one when the path turns towards the offset side. Collinear segments (cp
  // = 0) go on to the outer code.
  if (cp != 0 && (cp > 0) == (width > 0)) {
    // Inner join.
    double limit = (len1 < len2 ? len1 : len2) / widthAbs;
    // calcMiter multiplies the limit by widthAbs again, so lengths 30 and 50 with width 10 give
    // limit 3 and accept a meeting point up to 30 units from v1.
    if (limit < innerMiterLimit) limit = innerMiterLimit;

    switch (innerJoin) {
      default:  // InnerBevel
        add(out, v1.X + dx1, v1.Y - dy1);
        add(out, v1.X + dx2, v1.Y - dy2);
        break;
      case InnerMiter:
        calcMiter(out, v0, v1, v2, dx1, dy1, dx2, dy2, MiterJoinRevert, limit, 0);
        break;
      case InnerJag:
      case InnerRound: {
        double d = (dx1 - dx2) * (dx1 - dx2) + (dy1 - dy2) * (dy1 - dy2);
        if (d < len1 * len1 && d < len2 * len2) {
          calcMiter(out, v0, v1, v2, dx1, dy1, dx2, dy2, MiterJoinRevert, limit, 0);
        } else if (innerJoin == InnerJag) {
          add(out, v1.X + dx1, v1.Y - dy1);
          add(out, v1.X, v1.Y);
          add(out, v1.X + dx2, v1.Y - dy2);
        } else {
          add(out, v1.X + dx1, v1.Y - dy1);
          add(out, v1.X, v1.Y);
          // calcArc sweeps in one direction per width sign, so the arc runs from the second offset
          // to the first to take the short way round.
          calcArc(out, v1.X, v1.Y, dx2, -dy2, dx1, -dy1);
          add(out, v1.X, v1.Y);
          add(out, v1.X + dx2, v1.Y - dy2);
        }
        break;
      }
    }
    return;
  }

  // Outer join.
  double dx = (dx1 + dx2) / 2;
  double dy = (dy1 + dy2) / 2;
  // dbevel is the distance from v1 to the middle of the bevel: widthAbs on a straight line, about
  // 0.71 widthAbs at a right angle. With approxScale 1 and a positive width, the test below passes
  // for turns up to about 5 degrees.
  double dbevel = std::sqrt(dx * dx + dy * dy);

  if (lineJoin == RoundJoin || lineJoin == BevelJoin) {
    // A join that turns so little that its bevel lies within widthEps of the circle needs
    // only the one point where the offset lines meet.
    if (approxScale * (widthAbs - dbevel) < widthEps) {
      double xi, yi;
      if (intersection(v0.X + dx1, v0.Y - dy1, v1.X + dx1, v1.Y - dy1, v1.X + dx2, v1.Y - dy2,
                       v2.X + dx2, v2.Y - dy2, &xi, &yi)) {
        add(out, xi, yi);
      } else {
        add(out, v1.X + dx1, v1.Y - dy1);
      }
      return;
    }
  }

  switch (lineJoin) {
    case MiterJoin:
    case MiterJoinRevert:
    case MiterJoinRound:
      calcMiter(out, v0, v1, v2, dx1, dy1, dx2, dy2, lineJoin, miterLimit, dbevel);
      break;
    case RoundJoin:
      calcArc(out, v1.X, v1.Y, dx1, -dy1, dx2, -dy2);
      break;
    default:  // BevelJoin
      add(out, v1.X + dx1, v1.Y - dy1);
      add(out, v1.X + dx2, v1.Y - dy2);
      break;
  }
}

}  // namespace orvane::render
