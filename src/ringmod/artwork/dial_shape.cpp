#include "ringmod/artwork/dial_shape.h"

#include <cmath>
#include <numbers>

#include "render/color.h"

namespace orvane::ringmod {
namespace {

// The indicator's sweep: from -135 degrees in 64 equal steps to +135 degrees.
constexpr double sweepStart = -135.0;
constexpr double sweepStep = 270.0 / 64.0;

// The scale: eleven dots, one every 27 degrees of the sweep.
constexpr int scaleDots = 11;
constexpr double scaleRadius = 21.0;
constexpr double scaleDotRadius = 1.15;
constexpr render::Color scaleColor{226, 222, 210, 255};

// The knob: a soft shadow, a lighter rim and a dark face with a bevel.
constexpr double knobRadius = 16.0;
constexpr render::Color shadowColor{0, 0, 0, 64};
constexpr render::Color rimColor{124, 118, 104, 255};
constexpr render::Color bevelColor{62, 59, 52, 255};
constexpr render::Color faceColor{38, 36, 32, 255};

// The indicator: a white dot near the knob's edge.
constexpr double indicatorRadius = 10.5;
constexpr double indicatorDotRadius = 2.3;
constexpr render::Color indicatorColor{255, 255, 255, 255};

// The offset at logical `radius` in the direction `degrees` clockwise from straight up.
void polar(double radius, double degrees, double* x, double* y) {
  const double a = degrees * std::numbers::pi / 180.0;
  *x = radius * std::sin(a);
  *y = -radius * std::cos(a);
}

// Fills the ellipse of logical radius r around the logical offset (dx, dy) from the dial's
// centre, drawn as four cubic quarter arcs.
void fillCircle(render::Context& ctx, const dialPlacement& at, double dx, double dy, double r,
                render::Color color) {
  const double cx = at.centreX + dx * at.scaleX;
  const double cy = at.centreY + dy * at.scaleY;
  const double rx = r * at.scaleX;
  const double ry = r * at.scaleY;
  // The control point distance that makes a cubic quarter arc meet the circle at 45 degrees.
  const double kx = rx * 4.0 * (std::numbers::sqrt2 - 1.0) / 3.0;
  const double ky = ry * 4.0 * (std::numbers::sqrt2 - 1.0) / 3.0;
  ctx.SetColor(color);
  ctx.BeginPath();
  ctx.MoveTo(cx + rx, cy);
  ctx.CubicCurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  ctx.CubicCurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  ctx.CubicCurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  ctx.CubicCurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  ctx.ClosePath();
  ctx.Fill();
}

}  // namespace

double dialIndicatorDegrees(int frame) { return sweepStart + frame * sweepStep; }

void drawDialBody(render::Context& ctx, const dialPlacement& at) {
  for (int i = 0; i < scaleDots; ++i) {
    double x, y;
    polar(scaleRadius, sweepStart + i * 270.0 / (scaleDots - 1), &x, &y);
    fillCircle(ctx, at, x, y, scaleDotRadius, scaleColor);
  }
  fillCircle(ctx, at, 0, 1.25, knobRadius + 0.75, shadowColor);
  fillCircle(ctx, at, 0, 0, knobRadius, rimColor);
  fillCircle(ctx, at, 0, 0, knobRadius - 1.0, bevelColor);
  fillCircle(ctx, at, 0, 0.5, knobRadius - 2.25, faceColor);
}

void drawDialIndicator(render::Context& ctx, const dialPlacement& at, double degrees) {
  double x, y;
  polar(indicatorRadius, degrees, &x, &y);
  fillCircle(ctx, at, x, y, indicatorDotRadius, indicatorColor);
}

}  // namespace orvane::ringmod
