#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/conv/conv_stroke.h"
#include "render/path/path_storage.h"
#include "vertex_capture.h"

namespace orvane::render {
namespace {

using testing::Capture;
using testing::CapturedVertex;
using testing::Polygons;
using testing::SignedArea;

constexpr double kPi = std::numbers::pi;

TEST(MathStroke, WidthSetterKeepsSignAbsoluteAndEpsilon) {
  MathStroke s;
  EXPECT_EQ(s.width, 0.5);
  EXPECT_EQ(s.widthEps, 0.00048828125);
  s.SetWidth(-3);
  EXPECT_EQ(s.width, -3);
  EXPECT_EQ(s.widthAbs, 3);
  EXPECT_EQ(s.widthSign, -1);
  EXPECT_EQ(s.widthEps, -3.0 / 1024);
}

// An open line from (0, 0) to (10, 0), stroked 2 wide: one polygon whose area is the body plus
// the caps.
TEST(ConvStroke, CapsOfAnOpenLine) {
  struct Case {
    const char* name;
    int cap;
    double area;
    double minX, maxX;
  };
  const Case cases[] = {
      {"butt", ButtCap, 20, 0, 10},
      {"square", SquareCap, 24, -1, 11},
      // Half width 1: four chords per half circle is the fewest whose sag (1 - cos(pi / 8))
      // stays within 0.125, so each cap is half of a regular octagon.
      {"round", RoundCap, 20 + 2 * 2 * std::sin(kPi / 4), -1, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathBase path;
    path.MoveTo(0, 0);
    path.LineTo(10, 0);
    ConvStroke stroke(&path);
    stroke.SetWidth(2);
    stroke.SetLineCap(c.cap);
    auto vs = Capture(stroke);
    ASSERT_FALSE(vs.empty());
    EXPECT_EQ(vs.front().cmd, CmdMoveTo);
    EXPECT_EQ(vs.back().cmd, CmdEndPoly | FlagClose | FlagCW);
    auto polys = Polygons(vs);
    ASSERT_EQ(polys.size(), 1u);
    double area = std::fabs(SignedArea(polys[0]));
    EXPECT_NEAR(area, c.area, 1e-12);
    double minX = 1e9, maxX = -1e9;
    for (auto& v : polys[0]) {
      minX = std::fmin(minX, v.x), maxX = std::fmax(maxX, v.x);
      EXPECT_LE(std::fabs(v.y), 1 + 1e-12);
    }
    EXPECT_NEAR(minX, c.minX, 1e-12);
    EXPECT_NEAR(maxX, c.maxX, 1e-12);
  }
}

// A right-angled corner (0, 0) -> (10, 0) -> (10, 10), 2 wide with butt caps: the outer side of
// the join lies at (11, -1) for a miter; bevel and round cut the corner off.
TEST(ConvStroke, JoinsOfARightAngle) {
  struct Case {
    const char* name;
    int join;
    double area;
    bool hasMiterPoint;
  };
  // Body: two 10 x 2 strips that share the 1 x 1 square inside the corner, plus the outer
  // corner piece: the square for a miter, half of it for a bevel, two chords of a quarter
  // circle for a round join (the fewest whose sag stays within 0.125).
  const double base = 39;
  const Case cases[] = {
      {"miter", MiterJoin, base + 1, true},
      {"miter revert", MiterJoinRevert, base + 1, true},
      {"miter round", MiterJoinRound, base + 1, true},
      {"bevel", BevelJoin, base + 0.5, false},
      {"round", RoundJoin, base + 2 * 0.5 * std::sin(kPi / 4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathBase path;
    path.MoveTo(0, 0);
    path.LineTo(10, 0);
    path.LineTo(10, 10);
    ConvStroke stroke(&path);
    stroke.SetWidth(2);
    stroke.SetLineJoin(c.join);
    auto polys = Polygons(Capture(stroke));
    ASSERT_EQ(polys.size(), 1u);
    double area = std::fabs(SignedArea(polys[0]));
    EXPECT_NEAR(area, c.area, 1e-9);
    bool miterPoint = false;
    for (auto& v : polys[0]) {
      if (std::fabs(v.x - 11) < 1e-9 && std::fabs(v.y + 1) < 1e-9) miterPoint = true;
      // Every point lies within the stroke's reach of the centre line.
      EXPECT_LE(v.x, 11 + 1e-9);
      EXPECT_GE(v.y, -1 - 1e-9);
    }
    EXPECT_EQ(miterPoint, c.hasMiterPoint);
  }
}

// A sharp turn beyond the miter limit: the outer miter (beyond x = 100) is cut square to the
// corner's bisector at limit x half width from the vertex. (The inner side meets much further
// back, about 20 units.)
TEST(ConvStroke, MiterLimitCutsSharpTurns) {
  PathBase path;
  path.MoveTo(0, 0);
  path.LineTo(100, 0);
  path.LineTo(0, 10);  // turns back by about 174 degrees
  ConvStroke stroke(&path);
  stroke.SetWidth(2);
  stroke.SetLineJoin(MiterJoin);
  stroke.SetMiterLimit(4);
  auto polys = Polygons(Capture(stroke));
  ASSERT_EQ(polys.size(), 1u);
  // The outer bisector: the incoming direction minus the outgoing one.
  double len2 = std::hypot(100, 10);
  double bx = 1 + 100 / len2, by = -10 / len2;
  double bl = std::hypot(bx, by);
  bx /= bl, by /= bl;
  double reach = 0;
  for (auto& v : polys[0]) {
    if (v.x > 100) reach = std::fmax(reach, (v.x - 100) * bx + v.y * by);
  }
  EXPECT_NEAR(reach, 4, 1e-9);

  // With a generous limit the full miter reaches much further out.
  stroke.SetMiterLimit(100);
  polys = Polygons(Capture(stroke));
  double far = 0;
  for (auto& v : polys[0]) far = std::fmax(far, v.x);
  EXPECT_GT(far, 110);
}

// A closed square 10 x 10 stroked 2 wide: an outer ring (12 x 12) and an inner ring (8 x 8)
// wound the other way, each ending with its end-of-polygon flags.
TEST(ConvStroke, ClosedSquareGivesTwoRings) {
  PathBase path;
  path.MoveTo(0, 0);
  path.LineTo(10, 0);
  path.LineTo(10, 10);
  path.LineTo(0, 10);
  path.ClosePolygon();
  ConvStroke stroke(&path);
  stroke.SetWidth(2);
  stroke.SetLineJoin(MiterJoin);
  auto vs = Capture(stroke);
  int ccw = 0, cw = 0;
  for (auto& v : vs) {
    ccw += v.cmd == (CmdEndPoly | FlagClose | FlagCCW);
    cw += v.cmd == (CmdEndPoly | FlagClose | FlagCW);
  }
  EXPECT_EQ(ccw, 1);
  EXPECT_EQ(cw, 1);
  auto polys = Polygons(vs);
  ASSERT_EQ(polys.size(), 2u);
  double a0 = SignedArea(polys[0]), a1 = SignedArea(polys[1]);
  EXPECT_NEAR(std::fabs(a0), 144, 1e-9);
  EXPECT_NEAR(std::fabs(a1), 64, 1e-9);
  EXPECT_LT(a0 * a1, 0) << "the rings must wind in opposite directions";
}

TEST(ConvStroke, DegenerateInputDrawsNothing) {
  struct Case {
    const char* name;
    std::vector<CapturedVertex> in;
  };
  const Case cases[] = {
      {"empty", {}},
      {"single move-to", {{1, 1, CmdMoveTo}}},
      {"zero-length line", {{1, 1, CmdMoveTo}, {1, 1, CmdLineTo}}},
      {"closed pair", {{1, 1, CmdMoveTo}, {1, 1, CmdLineTo}, {0, 0, CmdEndPoly | FlagClose}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PathBase path;
    for (auto& v : c.in) path.vertices.AddVertex(v.x, v.y, v.cmd);
    ConvStroke stroke(&path);
    stroke.SetWidth(2);
    EXPECT_TRUE(Capture(stroke).empty());
  }
}

TEST(ConvStroke, SeveralContoursAreStrokedInTurn) {
  PathBase path;
  path.MoveTo(0, 0);
  path.LineTo(10, 0);
  path.MoveTo(0, 20);
  path.LineTo(0, 30);
  path.MoveTo(50, 50);  // lone move-to: nothing
  ConvStroke stroke(&path);
  stroke.SetWidth(4);
  auto polys = Polygons(Capture(stroke));
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_NEAR(std::fabs(SignedArea(polys[0])), 40, 1e-9);
  EXPECT_NEAR(std::fabs(SignedArea(polys[1])), 40, 1e-9);
}

}  // namespace
}  // namespace orvane::render
