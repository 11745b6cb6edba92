/*
 * Checks that quadratic and cubic curves become polylines that follow them closely. The ConvCurve
 * tests build a path, run it through the converter, collect the output with Capture and compare it
 * with exact points, with a tolerance or with the commands that went in. quadAt and cubicAt supply
 * the true curve, computed independently of the code under test. The last test bypasses paths and
 * converter and steps the incremental generators Curve3Inc and Curve4Inc directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/conv/conv_curve.h"
#include "render/curves/curve3.h"
#include "render/curves/curve4.h"
#include "render/path/path_storage.h"
#include "vertex_capture.h"

namespace orvane::render {
namespace {

using testing::Capture;
using testing::CapturedVertex;
using testing::PolylineDistance;

struct Pt {
  double x, y;
};

// Evaluates the Bernstein form, for t from 0 to 1. For the points (0, 0), (10, 0), (10, 10) and t
// = 1/8, x is 2 x 7/8 x 1/8 x 10 + 10/64 = 2.34375 and y is 10/64 = 0.15625, the second vertex
// expected in the first test below.
Pt quadAt(const Pt* p, double t) {
  double u = 1 - t;
  return {u * u * p[0].x + 2 * u * t * p[1].x + t * t * p[2].x,
          u * u * p[0].y + 2 * u * t * p[1].y + t * t * p[2].y};
}

Pt cubicAt(const Pt* p, double t) {
  double u = 1 - t;
  double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
          a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

TEST(ConvCurve, QuadraticBecomesThePointsOfTheFlatnessTest) {
  PathBase path;
  path.MoveTo(0, 0);
  path.Curve3(10, 0, 10, 10);
  ConvCurve conv(&path);
  auto vs = Capture(conv);
  // Start point, then the curve at t = 1/8, 3/8, 5/8, 7/8 and 1.
  const CapturedVertex want[] = {{0, 0, CmdMoveTo},
                                 {2.34375, 0.15625, CmdLineTo},
                                 {6.09375, 1.40625, CmdLineTo},
                                 {8.59375, 3.90625, CmdLineTo},
                                 {9.84375, 7.65625, CmdLineTo},
                                 {10, 10, CmdLineTo}};
  ASSERT_EQ(vs.size(), std::size(want));
  for (size_t i = 0; i < vs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(vs[i].cmd, want[i].cmd);
    // The expected coordinates are multiples of 1/64 (2.34375 is 150/64), which a double holds
    // exactly, so the comparison needs no tolerance of its own.
    EXPECT_DOUBLE_EQ(vs[i].x, want[i].x);
    EXPECT_DOUBLE_EQ(vs[i].y, want[i].y);
  }
}

TEST(ConvCurve, StraightCurvesAddNoInnerPoints) {
  struct Case {
    const char* name;
    Pt ctrl;
    size_t vertices;
  };
  // (4, 2) lies on the line from (0, 0) to (10, 5), since 4 x 5 = 2 x 10, so the start and end
  // points alone describe that curve.
  const Case cases[] = {
      {"control on the chord", {4, 2}, 2},
      // A control point on an end point adds that point once more (a zero-length segment).
      {"control at the start", {0, 0}, 3},
      {"control at the end", {10, 5}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathBase path;
    path.MoveTo(0, 0);
    path.Curve3(c.ctrl.x, c.ctrl.y, 10, 5);
    ConvCurve conv(&path);
    auto vs = Capture(conv);
    ASSERT_EQ(vs.size(), c.vertices);
    EXPECT_EQ(vs.back().x, 10);
    EXPECT_EQ(vs.back().y, 5);
  }
}

TEST(ConvCurve, CollinearControlBeyondTheEndKeepsTheTurningPoint) {
  // The curve runs out to x = 18 (t = 0.6) and back; the flattener must keep the excursion.
  PathBase path;
  path.MoveTo(0, 0);
  // Here x(t) = 60t - 50t², which peaks at t = 0.6 with 36 - 18 = 18. All three points lie on one
  // line, so a flatness test that looked only at the distance from that line would drop the turn
  // and stop at 10.
  path.Curve3(30, 0, 10, 0);
  ConvCurve conv(&path);
  auto vs = Capture(conv);
  double maxX = 0;
  for (auto& v : vs) maxX = std::fmax(maxX, v.x);
  EXPECT_NEAR(maxX, 18, 0.5);
}

// The polyline and the curve stay within the tolerance of each other both ways.
TEST(ConvCurve, FlattenedCurvesStayWithinTheTolerance) {
  struct Case {
    const char* name;
    bool cubic;
    // Quadratic cases fill three points and leave the fourth zero, so the end point is p[2] for
    // them and p[3] for cubics.
    Pt p[4];
    double scale;
  };
  const Case cases[] = {
      {"quadratic", false, {{0, 0}, {100, 0}, {100, 100}}, 1},
      {"quadratic fine", false, {{0, 0}, {100, 0}, {100, 100}}, 4},
      {"quadratic sharp", false, {{0, 0}, {200, 50}, {0, 100}}, 1},
      {"cubic s-shape", true, {{0, 0}, {100, 0}, {0, 100}, {100, 100}}, 1},
      {"cubic loop", true, {{0, 0}, {150, 100}, {-50, 100}, {100, 0}}, 1},
      {"cubic coarse", true, {{10, 10}, {300, 10}, {300, 200}, {10, 200}}, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathBase path;
    path.MoveTo(c.p[0].x, c.p[0].y);
    if (c.cubic) {
      path.Curve4(c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y, c.p[3].x, c.p[3].y);
    } else {
      path.Curve3(c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y);
    }
    ConvCurve conv(&path);
    conv.SetApproximationScale(c.scale);
    auto vs = Capture(conv);
    ASSERT_GE(vs.size(), 3u);
    EXPECT_EQ(vs.front().cmd, CmdMoveTo);
    Pt end = c.cubic ? c.p[3] : c.p[2];
    // Compared exactly, because the next segment of a path starts from this very point.
    EXPECT_EQ(vs.back().x, end.x);
    EXPECT_EQ(vs.back().y, end.y);

    // Dense samples of the true curve: the polyline deviates at most 0.5 / scale from it.
    std::vector<CapturedVertex> dense;
    for (int i = 0; i <= 4000; ++i) {
      Pt q = c.cubic ? cubicAt(c.p, i / 4000.0) : quadAt(c.p, i / 4000.0);
      // This direction catches a bend that the polyline cuts off; the loop after it catches
      // vertices that stray from the curve. The limit is 0.125 at scale 4 and 2 at scale 0.25.
      EXPECT_LE(PolylineDistance(q.x, q.y, vs), 0.5 / c.scale) << "t " << i / 4000.0;
      dense.push_back({q.x, q.y, CmdLineTo});
    }
    for (auto& v : vs) EXPECT_LE(PolylineDistance(v.x, v.y, dense), 0.5 / c.scale);
    // Not absurdly many points either: a coarser tolerance gives fewer vertices.
    conv.SetApproximationScale(c.scale / 4);
    // The converter has already been read once, so this also shows that a changed scale takes
    // effect on the next pass.
    EXPECT_LT(Capture(conv).size(), vs.size());
  }
}

TEST(ConvCurve, MixedPathKeepsCommandsAndEndPoints) {
  PathBase path;
  path.MoveTo(0, 0);
  path.Curve3(50, 0, 50, 50);
  path.LineTo(0, 50);
  path.Curve4(-20, 50, -20, 0, 0, 0);
  path.ClosePolygon();
  path.MoveTo(100, 100);
  path.LineTo(110, 100);
  ConvCurve conv(&path);
  auto vs = Capture(conv);
  // Seven vertices come from the commands and the curves' end points alone, so more than eight
  // means that at least two inner curve points were added.
  ASSERT_GT(vs.size(), 8u);
  int moves = 0, ends = 0;
  bool sawCorner = false;
  for (auto& v : vs) {
    moves += IsMoveTo(v.cmd);
    ends += IsEndPoly(v.cmd);
    // Curve commands must not reach the consumer: each one has to come out as line segments.
    EXPECT_TRUE(v.cmd == CmdMoveTo || v.cmd == CmdLineTo || v.cmd == (CmdEndPoly | FlagClose));
    if (v.x == 50 && v.y == 50) sawCorner = true;
  }
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(sawCorner);
  EXPECT_EQ(vs.back().x, 110);

  // A second pass after Rewind gives the same stream.
  auto again = Capture(conv);
  ASSERT_EQ(again.size(), vs.size());
  for (size_t i = 0; i < vs.size(); ++i) EXPECT_EQ(again[i].x, vs[i].x);
}

TEST(ConvCurve, CurveWithoutEndPointFlattensTowardOrigin) {
  PathBase path;
  path.MoveTo(10, 10);
  // Curve3 takes a control point and an end point together, so the incomplete curve is written
  // straight into the vertex storage. The missing end point is expected to count as (0, 0).
  path.vertices.AddVertex(20, 10, CmdCurve3);  // control point only
  ConvCurve conv(&path);
  auto vs = Capture(conv);
  ASSERT_GE(vs.size(), 2u);
  EXPECT_EQ(vs.back().x, 0);
  EXPECT_EQ(vs.back().y, 0);
}

TEST(CurveInc, ForwardDifferencesHitTheCurve) {
  Pt q[3] = {{0, 0}, {100, 0}, {100, 100}};
  Curve3Inc c3;
  c3.Init(q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y);
  // 0.25 x (100 + 100) = 50 steps.
  EXPECT_EQ(c3.numSteps, 50);
  c3.Rewind(0);
  std::vector<Pt> pts;
  double x, y;
  for (PathCommand cmd; !IsStop(cmd = c3.Vertex(&x, &y));) pts.push_back({x, y});
  // Fifty steps give 51 points because the start point is delivered too. Point i belongs to t = i
  // / 50.
  ASSERT_EQ(pts.size(), 51u);
  for (size_t i = 0; i < pts.size(); ++i) {
    Pt want = quadAt(q, i / 50.0);
    EXPECT_NEAR(pts[i].x, want.x, 1e-9);
    EXPECT_NEAR(pts[i].y, want.y, 1e-9);
  }

  Pt k[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Curve4Inc c4;
  c4.Init(k[0].x, k[0].y, k[1].x, k[1].y, k[2].x, k[2].y, k[3].x, k[3].y);
  // The control polygon is 3 units long, and 0.25 x 3 gives less than one step, so the minimum
  // applies.
  EXPECT_EQ(c4.numSteps, 4);  // at least 4
  c4.Rewind(0);
  std::vector<Pt> cp;
  for (PathCommand cmd; !IsStop(cmd = c4.Vertex(&x, &y));) cp.push_back({x, y});
  ASSERT_EQ(cp.size(), 5u);
  for (size_t i = 0; i < cp.size(); ++i) {
    Pt want = cubicAt(k, i / 4.0);
    EXPECT_NEAR(cp[i].x, want.x, 1e-12);
    EXPECT_NEAR(cp[i].y, want.y, 1e-12);
  }
}

}  // namespace
}  // namespace orvane::render
