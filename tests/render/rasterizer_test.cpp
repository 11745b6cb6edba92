/*
 * Feeds polygons to RasterizerScanlineAA and checks the coverage that comes out, pixel by pixel or
 * as the recorded calls made on a scanline. An outline goes in through MoveToD and LineToD or
 * AddPolygon, RewindScanlines prepares it, and SweepScanline then delivers one row at a time; the
 * filling rule and gamma are set beforehand. Sweep gathers the result in a grid where an absent
 * pixel means coverage 0. The last tests go below that level and drive the cell store and its sort
 * by X directly, where coordinates are in 1/256 pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "coverage_capture.h"
#include "render/rasterizer/rasterizer_scanline_aa.h"
#include "render/rasterizer/sort_cells.h"

namespace orvane::render {
namespace {

using testing::AddPolygon;
using testing::CoverageGrid;
using testing::Pt;
using testing::RecordingScanline;
using testing::Rect;
using testing::Sweep;

std::string ruleName(FillingRule rule) { return rule == FillNonZero ? "non-zero" : "even-odd"; }

TEST(RasterizerScanlineAA, EmptyOutlineHasNoScanlines) {
  RasterizerScanlineAA ras;
  EXPECT_FALSE(ras.RewindScanlines());

  ras.Reset();
  // A lone start point has no edges, so there is still nothing to sweep.
  ras.MoveToD(5, 5);
  EXPECT_FALSE(ras.RewindScanlines());
}

TEST(RasterizerScanlineAA, PixelAlignedRectangleIsOneFullSpanPerRow) {
  for (FillingRule rule : {FillNonZero, FillEvenOdd}) {
    SCOPED_TRACE(ruleName(rule));
    RasterizerScanlineAA ras;
    ras.SetFillingRule(rule);
    AddPolygon(ras, Rect(10, 10, 20, 20));
    ASSERT_TRUE(ras.RewindScanlines());
    RecordingScanline sl;
    // The body is empty because the sweep itself fills sl with one entry per row, until it returns
    // false.
    while (ras.SweepScanline(sl)) {
    }
    ASSERT_EQ(sl.rows.size(), 10u);
    for (size_t i = 0; i < sl.rows.size(); ++i) {
      EXPECT_EQ(sl.rows[i].first, 10 + static_cast<int>(i));
      // The values are a single-cell flag, the start x, the length and the cover. Columns 10 to 19
      // form one span, and the right edge at x = 20 adds no pixel of its own.
      const std::vector<RecordingScanline::Call> want = {{false, 10, 10, 255}};
      EXPECT_EQ(sl.rows[i].second, want) << "row " << sl.rows[i].first;
    }
  }
}

TEST(RasterizerScanlineAA, HalfPixelEdgeIsOneCellOfHalfCoverage) {
  for (FillingRule rule : {FillNonZero, FillEvenOdd}) {
    SCOPED_TRACE(ruleName(rule));
    RasterizerScanlineAA ras;
    ras.SetFillingRule(rule);
    AddPolygon(ras, Rect(10.5, 10, 20, 20));
    ASSERT_TRUE(ras.RewindScanlines());
    RecordingScanline sl;
    while (ras.SweepScanline(sl)) {
    }
    ASSERT_EQ(sl.rows.size(), 10u);
    for (const auto& [y, calls] : sl.rows) {
      // Pixel 10 is filled from 10.5 to 11, half of 256, so it arrives as a single cell of 128.
      // Columns 11 to 19 follow as a full span of 9.
      const std::vector<RecordingScanline::Call> want = {{true, 10, 1, 128}, {false, 11, 9, 255}};
      EXPECT_EQ(calls, want) << "row " << y;
    }
  }
}

// Coverage of simple shapes against their exact area per pixel.
TEST(RasterizerScanlineAA, CoverageOfSimpleShapes) {
  struct Case {
    const char* name;
    std::vector<Pt> shape;
    std::vector<std::pair<std::pair<int, int>, unsigned>> want;  // (x, y) -> coverage
    unsigned tolerance;
  };
  const Case cases[] = {
      {"unit square", Rect(3, 4, 4, 5), {{{3, 4}, 255}}, 0},
      {"half-pixel top edge", Rect(3, 4.5, 4, 6), {{{3, 4}, 128}, {{3, 5}, 255}}, 1},
      {"half-pixel right edge", Rect(3, 4, 4.5, 5), {{{3, 4}, 255}, {{4, 4}, 128}}, 1},
      {"quarter pixel", Rect(3.5, 4.5, 4, 5), {{{3, 4}, 64}}, 1},
      // A diagonal through one pixel covers half of it.
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}, {{{0, 0}, 128}}, 1},
  };
  for (const Case& c : cases) {
    for (FillingRule rule : {FillNonZero, FillEvenOdd}) {
      SCOPED_TRACE(std::string(c.name) + " " + ruleName(rule));
      RasterizerScanlineAA ras;
      ras.SetFillingRule(rule);
      AddPolygon(ras, c.shape);
      const CoverageGrid grid = Sweep(ras);
      // Equal sizes, together with the lookups below, rule out extra pixels around the shape.
      ASSERT_EQ(grid.size(), c.want.size());
      for (const auto& [pos, cover] : c.want) {
        ASSERT_TRUE(grid.count(pos)) << pos.first << "," << pos.second;
        EXPECT_NEAR(static_cast<int>(grid.at(pos)), static_cast<int>(cover), c.tolerance)
            << pos.first << "," << pos.second;
      }
    }
  }
}

// Coverage is the magnitude of the signed area, floored before the sign is dropped: both
// windings give the same pixels, equal where the area is exact and within one step elsewhere.
TEST(RasterizerScanlineAA, WindingDirectionDoesNotMatter) {
  struct Case {
    const char* name;
    std::vector<Pt> triangle;
    int tolerance;
  };
  const Case cases[] = {
      {"right isosceles", {{0, 0}, {10, 0}, {0, 10}}, 0},
      {"general", {{1.3, 0.7}, {17.9, 5.2}, {6.1, 14.6}}, 1},
  };
  for (const Case& c : cases) {
    for (FillingRule rule : {FillNonZero, FillEvenOdd}) {
      SCOPED_TRACE(std::string(c.name) + " " + ruleName(rule));
      RasterizerScanlineAA a;
      a.SetFillingRule(rule);
      AddPolygon(a, c.triangle);
      RasterizerScanlineAA b;
      b.SetFillingRule(rule);
      // Exchanging the last two corners walks the same triangle in the opposite direction.
      AddPolygon(b, {c.triangle[0], c.triangle[2], c.triangle[1]});
      const CoverageGrid ga = Sweep(a);
      const CoverageGrid gb = Sweep(b);
      EXPECT_FALSE(ga.empty());
      // Flooring can differ by one between the windings: a signed area of 2.5 steps gives 2, while
      // -2.5 gives -3 and then 3. Only the triangle with exact areas can therefore demand
      // identical grids.
      if (c.tolerance == 0) {
        EXPECT_EQ(ga, gb);
      }
      // A pixel missing from a grid has coverage 0.
      auto at = [](const CoverageGrid& g, std::pair<int, int> pos) {
        const auto it = g.find(pos);
        return it == g.end() ? 0 : static_cast<int>(it->second);
      };
      // Both grids are walked because a pixel of coverage 1 in one may be absent from the other.
      for (const CoverageGrid* g : {&ga, &gb}) {
        for (const auto& [pos, cover] : *g) {
          EXPECT_NEAR(at(ga, pos), at(gb, pos), c.tolerance) << pos.first << "," << pos.second;
        }
      }
    }
  }
}

TEST(RasterizerScanlineAA, OverlapUnderBothFillingRules) {
  struct Case {
    const char* name;
    bool sameWinding;
    FillingRule rule;
    unsigned overlap;
  };
  // Two layers with the same winding add up to 512 in 1/256 pixel: non-zero limits that to 255,
  // even-odd folds it to 0. With opposite windings the layers cancel to 0 before either rule
  // applies.
  const Case cases[] = {
      {"same winding, non-zero", true, FillNonZero, 255},
      {"same winding, even-odd", true, FillEvenOdd, 0},
      {"opposite winding, non-zero", false, FillNonZero, 0},
      {"opposite winding, even-odd", false, FillEvenOdd, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RasterizerScanlineAA ras;
    ras.SetFillingRule(c.rule);
    AddPolygon(ras, Rect(0, 0, 10, 10));
    std::vector<Pt> second = Rect(5, 5, 15, 15);
    // Swapping corners 1 and 3 gives the order 0, 3, 2, 1, the same square walked the other way.
    if (!c.sameWinding) std::swap(second[1], second[3]);
    AddPolygon(ras, second);
    const CoverageGrid grid = Sweep(ras);
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 15; ++x) {
        const bool inFirst = x < 10 && y < 10;
        const bool inSecond = x >= 5 && y >= 5;
        const unsigned want = inFirst && inSecond ? c.overlap : (inFirst || inSecond ? 255 : 0);
        const auto it = grid.find({x, y});
        EXPECT_EQ(it == grid.end() ? 0u : it->second, want) << x << "," << y;
      }
    }
  }
}

TEST(RasterizerScanlineAA, WideEdgeEqualsItsTwoHalves) {
  RasterizerScanlineAA whole;
  AddPolygon(whole, {{0, 0}, {20000, 10}, {0, 10}});
  RasterizerScanlineAA halves;
  // The extra point (10000, 5) lies exactly on the long edge, so both outlines enclose the same
  // area and the grids must match without tolerance.
  AddPolygon(halves, {{0, 0}, {10000, 5}, {20000, 10}, {0, 10}});
  const CoverageGrid g = Sweep(whole);
  // Guards the comparison below against passing on two empty or truncated grids.
  EXPECT_GT(g.size(), 20000u);
  EXPECT_EQ(g, Sweep(halves));
}

TEST(RasterizerScanlineAA, MoveToAfterRewindStartsNewOutline) {
  RasterizerScanlineAA ras;
  AddPolygon(ras, Rect(0, 0, 4, 4));
  ASSERT_TRUE(ras.RewindScanlines());
  // The first square has already been prepared for sweeping, so the new start point must discard
  // it; otherwise its 16 pixels would show up in the grid.
  AddPolygon(ras, Rect(10, 10, 11, 11));
  const CoverageGrid grid = Sweep(ras);
  EXPECT_EQ(grid, (CoverageGrid{{{10, 10}, 255}}));
}

TEST(RasterizerScanlineAA, OpenContourIsClosedAutomatically) {
  RasterizerScanlineAA ras;
  ras.MoveToD(0, 0);
  ras.LineToD(2, 0);
  ras.LineToD(2, 2);
  ras.LineToD(0, 2);
  // The left edge from (0,2) back to (0,0) was never given. All four pixels are full only if the
  // sweep supplies it.
  EXPECT_EQ(Sweep(ras), (CoverageGrid{{{0, 0}, 255}, {{1, 0}, 255}, {{0, 1}, 255}, {{1, 1}, 255}}));
}

TEST(RasterizerScanlineAA, GammaTableMapsCoverage) {
  std::array<uint8_t, 256> gamma{};
  // This inverted table maps 0 to 255, yet the expected grid has no pixels outside the shape: the
  // table acts on covered pixels and does not light up empty ones.
  for (int i = 0; i < 256; ++i) gamma[i] = static_cast<uint8_t>(255 - i);
  RasterizerScanlineAA ras;
  ras.SetGamma(gamma);
  AddPolygon(ras, Rect(0.5, 0, 2, 1));
  // Raw coverage 128 and 255 become 127 and 0 (the fully covered pixel disappears).
  EXPECT_EQ(Sweep(ras), (CoverageGrid{{{0, 0}, 127}}));
}

TEST(RasterizerScanlineAA, CalculateAlphaFoldsEvenOdd) {
  struct Case {
    int64_t cover;  // in 1/256 pixel
    unsigned nonZero;
    unsigned evenOdd;
  };
  // Even-odd repeats every 512 and runs backwards in the second half: 384 becomes 512 - 384 = 128,
  // and 640 becomes 640 - 512 = 128. The sign is dropped first, so -384 gives the same as 384. A
  // result of 256 is limited to 255.
  const Case cases[] = {
      {0, 0, 0},       {128, 128, 128}, {256, 255, 255}, {-256, 255, 255},
      {384, 255, 128}, {512, 255, 0},   {640, 255, 128}, {-384, 255, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cover);
    RasterizerScanlineAA ras;
    // The argument is twice the area in squared 1/256 pixels. A full pixel is 2 * 256 * 256 =
    // 131072, which equals 256 << 9.
    EXPECT_EQ(ras.CalculateAlpha(c.cover << 9), c.nonZero);
    ras.SetFillingRule(FillEvenOdd);
    EXPECT_EQ(ras.CalculateAlpha(c.cover << 9), c.evenOdd);
  }
}

TEST(RasterizerScanlineAA, HugeCoordinatesAreClampedWithoutFault) {
  RasterizerScanlineAA ras;
  AddPolygon(ras, {{-1e12, 0}, {1e12, 0.5}, {0, 1}});
  ASSERT_TRUE(ras.RewindScanlines());
  // The limits are in 1/256 pixel, and the shift turns them into columns. It rounds down, so the
  // left one is -8388608 while the right one is 8388607.
  EXPECT_EQ(ras.MinX(), -0x7FFFFFFF >> 8);
  EXPECT_EQ(ras.MaxX(), 0x7FFFFFFF >> 8);
}

TEST(RasterizerScanlineAA, NonFiniteCoordinatesAreDropped) {
  // A point with a coordinate that is not finite is left out: the contour goes on from the point
  // before it, so a 4 x 4 square with such points in its outline is still the square.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> outline;
  };
  const Case cases[] = {
      {"nan", {{0, 0}, {nan, 0}, {4, 0}, {4, nan}, {4, 4}, {0, 4}}},
      {"infinities", {{0, 0}, {inf, 0}, {4, 0}, {1e300, -inf}, {4, 4}, {0, 4}, {-inf, inf}}},
      {"non-finite start", {{nan, nan}, {0, 0}, {4, 0}, {4, 4}, {0, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RasterizerScanlineAA ras;
    ras.MoveToD(c.outline[0].first, c.outline[0].second);
    for (size_t i = 1; i < c.outline.size(); ++i) {
      // When the first point is dropped the contour has no start yet, so the second point is sent
      // as a MoveToD too. In the other cases the first point is finite and LineToD follows.
      if (i == 1 && !std::isfinite(c.outline[0].first)) {
        ras.MoveToD(c.outline[i].first, c.outline[i].second);
      } else {
        ras.LineToD(c.outline[i].first, c.outline[i].second);
      }
    }
    const CoverageGrid grid = Sweep(ras);
    EXPECT_EQ(grid.size(), 16u);
    for (const auto& [pos, cover] : grid) EXPECT_EQ(cover, 255u) << pos.first << "," << pos.second;
  }
}

TEST(RasterizerCellsAASimple, CellsBeyondTheBlockLimitAreDropped) {
  RasterizerCellsAASimple cells(1);  // one block: 4096 cells
  // A staircase of vertical unit edges, one cell each, across 5000 rows.
  for (int64_t y = 0; y < 5000; ++y) cells.Line(128, y * 256, 128, y * 256 + 256);
  cells.SortCells();
  EXPECT_EQ(cells.TotalCells(), 4096u);
  EXPECT_EQ(cells.ScanlineCellsView(4095).size(), 1u);
  EXPECT_TRUE(cells.ScanlineCellsView(4096).empty());
}

// Rows of every length around the switch between the sorts, with repeated, ascending and
// descending columns: the result is ordered by X and holds the same cells.
TEST(SortCellsByX, OrdersRowsOfEveryLength) {
  std::mt19937 rng(7);
  for (size_t n = 0; n <= 80; ++n) {
    for (int pattern = 0; pattern < 4; ++pattern) {
      SCOPED_TRACE(::testing::Message() << "length " << n << ", pattern " << pattern);
      std::vector<CellAA> cells(n);
      for (size_t i = 0; i < n; ++i) {
        const auto k = static_cast<int64_t>(i);
        // Pattern 0 draws from -3 to 3 and so repeats columns heavily; the last pattern draws from
        // 100000 values, where repeats are rare.
        const int64_t x = pattern == 0   ? static_cast<int64_t>(rng() % 7) - 3
                          : pattern == 1 ? k
                          : pattern == 2 ? -k
                                         : static_cast<int64_t>(rng() % 100000) - 50000;
        cells[i] = CellAA{x, 0, k, 0};
      }
      std::vector<const CellAA*> row;
      for (const CellAA& c : cells) row.push_back(&c);
      SortCellsByX(row);
      for (size_t i = 1; i < n; ++i) ASSERT_LE(row[i - 1]->X, row[i]->X) << i;
      // The sort moves pointers, not cells. Ordering the pointers by address brings back the order
      // of the vector, so a lost or doubled cell shows up as a mismatch at some index. The order
      // among cells of equal X is left open.
      std::vector<const CellAA*> seen = row;
      std::sort(seen.begin(), seen.end());
      for (size_t i = 0; i < n; ++i) ASSERT_EQ(seen[i], &cells[i]) << i;
    }
  }
}

TEST(RasterizerCellsAASimple, RowsAreSortedByX) {
  RasterizerCellsAASimple cells;
  // Many short edges on one row in descending x, so the row needs the quicksort.
  for (int64_t x = 300; x >= 0; --x) cells.Line(x * 256 + 10, 0, x * 256 + 20, 200);
  cells.SortCells();
  const auto row = cells.ScanlineCellsView(0);
  ASSERT_EQ(row.size(), 301u);
  for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i]->X, static_cast<int64_t>(i));
  EXPECT_TRUE(cells.ScanlineCellsView(1).empty());
}

}  // namespace
}  // namespace orvane::render
