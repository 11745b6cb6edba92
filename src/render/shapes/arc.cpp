#include "render/shapes/arc.h"

#include <cmath>
#include <numbers>

#include "render/basics/arc_step.h"

namespace orvane::render {
namespace {

// Sine and cosine of a in one call where the C library has it: glibc's sincos runs the same
// reduction and polynomials as its sin and cos and returns the same values, for half the cost.
void sinCos(double a, double& sn, double& cs) {
#if defined(__GLIBC__)
  ::sincos(a, &sn, &cs);
#else
  sn = std::sin(a);
  cs = std::cos(a);
#endif
}

}  // namespace

Arc::Arc(double x, double y, double rx, double ry, double a1, double a2, bool ccw) {
  Init(x, y, rx, ry, a1, a2, ccw);
}

void Arc::Init(double cx, double cy, double radiusX, double radiusY, double a1, double a2,
               bool ccwArc) {
  x = cx;
  y = cy;
  rx = radiusX;
  ry = radiusY;
  normalize(a1, a2, ccwArc);
}

void Arc::SetApproximationScale(double s) {
  scale = s;
  if (initialized) normalize(start, end, ccw);
}

void Arc::normalize(double a1, double a2, bool ccwArc) {
  double ra = (std::fabs(rx) + std::fabs(ry)) / 2;
  da = ArcStep(ra, scale);
  if (ccwArc) {
    while (a2 < a1) a2 += 2 * std::numbers::pi;
  } else {
    while (a1 < a2) a1 += 2 * std::numbers::pi;
    da = -da;
  }
  ccw = ccwArc;
  start = a1;
  end = a2;
  initialized = true;
}

void Arc::Rewind(unsigned) {
  pathCmd = CmdMoveTo;
  angle = start;
}

PathCommand Arc::Vertex(double* px, double* py) {
  if (IsStop(pathCmd)) return CmdStop;
  if ((angle < end - da / 4) == ccw) {
    double sn, cs;
    sinCos(angle, sn, cs);
    *px = x + cs * rx;
    *py = y + sn * ry;
    angle += da;
    PathCommand cmd = pathCmd;
    pathCmd = CmdLineTo;
    return cmd;
  }
  double sn, cs;
  sinCos(end, sn, cs);
  *px = x + cs * rx;
  *py = y + sn * ry;
  pathCmd = CmdStop;
  return CmdLineTo;
}

}  // namespace orvane::render
