// Geometry far outside the target, coordinates that are not finite and extreme image scales:
// what lies inside the target is drawn right, and the work stays bounded by the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "render/context.h"

namespace orvane::render {
namespace {

using Polygon = std::vector<std::pair<double, double>>;

// The polygon cut to the box [0, w] x [0, h], one edge of the box at a time (the region inside
// stays the same; for a polygon that leaves and re-enters, extra edges run along the box's
// border and cancel).
Polygon clipToBox(Polygon poly, double w, double h) {
  struct HalfPlane {
    bool xAxis;
    double limit;
    bool keepBelow;
  };
  for (const HalfPlane hp : {HalfPlane{true, 0, false}, HalfPlane{true, w, true},
                             HalfPlane{false, 0, false}, HalfPlane{false, h, true}}) {
    auto coord = [&](const std::pair<double, double>& p) { return hp.xAxis ? p.first : p.second; };
    auto inside = [&](const std::pair<double, double>& p) {
      return hp.keepBelow ? coord(p) <= hp.limit : coord(p) >= hp.limit;
    };
    Polygon out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto& a = poly[i];
      const auto& b = poly[(i + 1) % poly.size()];
      if (inside(a)) out.push_back(a);
      if (inside(a) != inside(b)) {
        // Interpolated from the end nearer the edge, with halved differences, so that a far
        // end neither swamps the result nor overflows.
        const bool fromA = std::abs(hp.limit - coord(a)) <= std::abs(hp.limit - coord(b));
        const auto& n = fromA ? a : b;
        const auto& f = fromA ? b : a;
        const double t = (hp.limit * 0.5 - coord(n) * 0.5) / (coord(f) * 0.5 - coord(n) * 0.5);
        std::pair<double, double> p{n.first + (f.first * 0.5 - n.first * 0.5) * 2 * t,
                                    n.second + (f.second * 0.5 - n.second * 0.5) * 2 * t};
        (hp.xAxis ? p.first : p.second) = hp.limit;
        out.push_back(p);
      }
    }
    poly = std::move(out);
  }
  return poly;
}

void fillPolygon(Context& ctx, const Polygon& poly) {
  ctx.BeginPath();
  for (size_t i = 0; i < poly.size(); ++i) {
    if (i == 0) {
      ctx.MoveTo(poly[i].first, poly[i].second);
    } else {
      ctx.LineTo(poly[i].first, poly[i].second);
    }
  }
  ctx.ClosePath();
  ctx.Fill();
}

int maxByteDifference(const Context& a, const Context& b) {
  int worst = 0;
  for (size_t i = 0; i < a.Data().size(); ++i) {
    worst = std::max(worst, std::abs(int{a.Data()[i]} - int{b.Data()[i]}));
  }
  return worst;
}

// A shape that crosses the target draws, inside it, what the part of it inside the target
// draws, whatever its other coordinates; and the cell store holds no more cells than the
// target's border and the shape's edges inside need.
TEST(HostileGeometry, ShapesCrossingTheTargetDrawTheirInsidePart) {
  constexpr int kSize = 256;
  struct Case {
    const char* name;
    Polygon poly;
  };
  const Case cases[] = {
      {"one vertex far below", {{0, 0}, {256, 0}, {128, 600000}}},
      {"vertices near 1e9", {{-1e9, 10}, {1e9, 20}, {128, 1e9}}},
      {"beyond the subpixel range", {{10, 10}, {1e20, 1e18}, {10, 200}}},
      {"around the target", {{-1e9, -1e9}, {1e9, -1e9}, {1e9, 1e9}, {-1e9, 1e9}}},
      {"in and out on both sides",
       {{128, -50}, {400, 100}, {-300, 128}, {400, 160}, {128, 300}, {-100, 128}}},
      {"wound the other way, near the double range",
       {{-1e300, 100}, {128, 300}, {1e300, 101}, {128, -1e300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Context hostile(kSize, kSize);
    fillPolygon(hostile, c.poly);
    EXPECT_LE(hostile.GetCanvas2D().rasterizer.Outline().TotalCells(), 8u * 4096);
    Context reference(kSize, kSize);
    fillPolygon(reference, clipToBox(c.poly, kSize, kSize));
    EXPECT_LE(maxByteDifference(hostile, reference), 2);
    // Something of every case lies inside the target.
    EXPECT_GT(std::count(reference.Data().begin(), reference.Data().end(), 255), 1000);
  }
}

// A curve or a vertex with a coordinate that is not finite ends quickly: the vertex is left
// out and such a curve becomes its chord.
TEST(HostileGeometry, NonFiniteCurvesAndVerticesAreLeftOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double ctrlX, ctrlY;
  };
  for (const Case c : {Case{"nan", nan, 30}, Case{"infinite", 30, inf}, Case{"-inf", -inf, nan}}) {
    SCOPED_TRACE(c.name);
    Context ctx(64, 64);
    ctx.BeginPath();
    ctx.MoveTo(4, 4);
    ctx.LineTo(60, 4);
    ctx.QuadricCurveTo(c.ctrlX, c.ctrlY, 60, 60);
    ctx.LineTo(c.ctrlX, c.ctrlY);
    ctx.LineTo(4, 60);
    ctx.ClosePath();
    ctx.Fill();
    Context reference(64, 64);
    fillPolygon(reference, {{4, 4}, {60, 4}, {60, 60}, {4, 60}});
    EXPECT_EQ(maxByteDifference(ctx, reference), 0);
  }
}

// Magnifying a small image far beyond the target keeps the sampling defined: the target shows
// the image's first pixel.
TEST(HostileGeometry, ExtremeImageMagnification) {
  std::vector<uint8_t> src = {10, 20, 30, 255, 200, 200, 200, 255};
  const Image img = NewImage(src, 2, 1, 8);
  for (const double size : {1e6, 1e9, 1e15, 1e300}) {
    SCOPED_TRACE(size);
    Context ctx(16, 16);
    ASSERT_FALSE(ctx.GetCanvas2D().TransformImageSimple(&img, 0, 0, size, size));
    EXPECT_EQ(ctx.Data()[0], 10);
    EXPECT_EQ(ctx.Data()[3], 255);
  }
}

}  // namespace
}  // namespace orvane::render
