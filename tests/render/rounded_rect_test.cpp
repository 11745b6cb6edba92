/*
 * Checks the outlines that RoundedRect and Arc generate by capturing their vertices and comparing
 * them with plain geometry. The rounded rectangle is tested for its radii, its start and end
 * points, its bounds and its enclosed area. The arc tests then measure the approximation itself:
 * points on the circle, an exact end point and a bounded distance between chord and curve.
 */
#include "render/shapes/rounded_rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/shapes/arc.h"
#include "vertex_capture.h"

namespace orvane::render {
namespace {

using testing::Capture;
using testing::Polygons;
using testing::SignedArea;

TEST(RoundedRect, NormalizeRadiusShrinksAllCornersTogether) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2, r;
    double want;
  };
  // Two radii of 15 need 30 along a side of 20, so they are scaled by 20 / 30 to 10. With zero
  // size and zero radius the result must be 0 and not the NaN of a 0 / 0.
  const Case cases[] = {
      {"too round for the height", 0, 0, 100, 20, 15, 10},
      {"too round for the width", 0, 0, 20, 100, 15, 10},
      {"fits", 0, 0, 100, 100, 15, 15},
      {"exactly fits", 0, 0, 30, 30, 15, 15},
      {"zero radius stays zero", 0, 0, 10, 10, 0, 0},
      {"zero size with zero radius", 5, 5, 5, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoundedRect r(c.x1, c.y1, c.x2, c.y2, c.r);
    r.NormalizeRadius();
    // All eight radii shrink by the same factor, also on the axis where they would fit: a 100 by
    // 20 rectangle gets horizontal radii of 10 too.
    for (double v : {r.rx1, r.ry1, r.rx2, r.ry2, r.rx3, r.ry3, r.rx4, r.ry4}) {
      EXPECT_DOUBLE_EQ(v, c.want);
    }
  }
}

TEST(RoundedRect, SetRectOrdersTheCorners) {
  RoundedRect r;
  r.SetRect(10, 20, 0, 5);
  EXPECT_EQ(r.x1, 0);
  EXPECT_EQ(r.y1, 5);
  EXPECT_EQ(r.x2, 10);
  EXPECT_EQ(r.y2, 20);
}

// The radius of 15 fits the height of 50 and stays as it is. The outline therefore starts on the
// left side at y 20 + 15 = 35 and ends there at 70 - 15 = 55.
TEST(RoundedRect, OutlineRunsCounterClockwiseFromTheTopLeftArc) {
  RoundedRect r(10, 20, 110, 70, 15);
  r.NormalizeRadius();
  std::vector<testing::CapturedVertex> vs = Capture(r);
  ASSERT_GT(vs.size(), 8u);
  EXPECT_EQ(vs.front().cmd, CmdMoveTo);
  EXPECT_NEAR(vs.front().x, 10, 1e-12);
  EXPECT_NEAR(vs.front().y, 35, 1e-12);
  // The last vertex ends the fourth arc at (x1, y2 - ry4); then the closing end-of-polygon.
  const auto& last = vs[vs.size() - 2];
  EXPECT_EQ(last.cmd, CmdLineTo);
  EXPECT_NEAR(last.x, 10, 1e-12);
  EXPECT_NEAR(last.y, 55, 1e-12);
  EXPECT_EQ(vs.back().cmd, 0x58u);

  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  // Leaves out the final entry, which closes the polygon and is not a point of the outline.
  for (size_t i = 0; i + 1 < vs.size(); ++i) {
    if (i > 0) {
      EXPECT_EQ(vs[i].cmd, CmdLineTo);
    }
    minX = std::fmin(minX, vs[i].x), maxX = std::fmax(maxX, vs[i].x);
    minY = std::fmin(minY, vs[i].y), maxY = std::fmax(maxY, vs[i].y);
  }
  EXPECT_NEAR(minX, 10, 1e-9);
  EXPECT_NEAR(maxX, 110, 1e-9);
  EXPECT_NEAR(minY, 20, 1e-9);
  EXPECT_NEAR(maxY, 70, 1e-9);

  // Area: the rectangle less the four corner squares plus four quarter circles, within the
  // chord error of the arcs.
  auto polys = Polygons(vs);
  ASSERT_EQ(polys.size(), 1u);
  // This comes to 5000 - 0.858 * 225, about 4806.9. The tolerance is the chord error of 0.125
  // times the length of the four quarter arcs, about 11.8. Chords cut inside a convex curve, so
  // the area must also be below the exact value.
  double want = 100.0 * 50.0 - (4 - std::numbers::pi) * 15 * 15;
  double area = std::fabs(SignedArea(polys[0]));
  EXPECT_NEAR(area, want, 4 * 0.125 * 15 * std::numbers::pi / 2);
  EXPECT_LT(area, want);
}

// With no radius each arc collapses onto its corner. Repeated corner points are allowed, since
// they add nothing to the area of 8 * 4 = 32.
TEST(RoundedRect, ZeroRadiusIsAPlainRectangle) {
  RoundedRect r(0, 0, 8, 4, 0);
  auto vs = Capture(r);
  auto polys = Polygons(vs);
  ASSERT_EQ(polys.size(), 1u);
  for (auto& v : polys[0]) {
    EXPECT_TRUE(v.x == 0 || v.x == 8) << v.x;
    EXPECT_TRUE(std::fabs(v.y) < 1e-12 || v.y == 4) << v.y;
  }
  EXPECT_NEAR(std::fabs(SignedArea(polys[0])), 32, 1e-9);
}

TEST(Arc, EndsExactlyOnTheEndAngleAndKeepsTheChordError) {
  struct Case {
    const char* name;
    double r, a1, a2;
    bool ccw;
    double scale;
  };
  const double pi = std::numbers::pi;
  // The wrapping case ends at a smaller angle than it starts, so it must pass 2 pi and make a
  // quarter turn.
  const Case cases[] = {
      {"quarter", 10, 0, pi / 2, true, 1},
      {"wrapping", 50, 1.5 * pi, 0, true, 1},
      {"clockwise", 20, pi / 2, 0, false, 1},
      {"fine", 100, 0, pi, true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arc arc(5, 5, c.r, c.r, c.a1, c.a2, c.ccw);
    arc.SetApproximationScale(c.scale);
    auto vs = Capture(arc);
    ASSERT_GE(vs.size(), 2u);
    EXPECT_EQ(vs.front().cmd, CmdMoveTo);
    EXPECT_NEAR(vs.front().x, 5 + c.r * std::cos(c.a1), 1e-9);
    EXPECT_NEAR(vs.back().x, 5 + c.r * std::cos(c.a2), 1e-9);
    EXPECT_NEAR(vs.back().y, 5 + c.r * std::sin(c.a2), 1e-9);
    for (size_t i = 0; i + 1 < vs.size(); ++i) {
      EXPECT_NEAR(std::hypot(vs[i].x - 5, vs[i].y - 5), c.r, 1e-9);
      // Each chord's midpoint stays within 0.125 / scale of the circle; the last chord, which
      // ends on the end angle, may be up to 1.25 steps long.
      double mx = (vs[i].x + vs[i + 1].x) / 2 - 5, my = (vs[i].y + vs[i + 1].y) / 2 - 5;
      // The gap between chord and circle grows with the square of the step, so a last step 1.25
      // times as long may reach 0.125 * 1.5625, about 0.195.
      double limit = i + 2 < vs.size() ? 0.125 : 0.125 * 1.25 * 1.25;
      EXPECT_LE(c.r - std::hypot(mx, my), limit / c.scale + 1e-9);
    }
  }
}

}  // namespace
}  // namespace orvane::render
