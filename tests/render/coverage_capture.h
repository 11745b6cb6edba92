// Test helpers: rasterised coverage as a grid, and a scanline that records the sweep's calls.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "render/rasterizer/rasterizer_scanline_aa.h"
#include "render/scanline/scanline.h"
#include "render/scanline/scanline_u8.h"

namespace orvane::render::testing {

// (x, y) -> coverage of every pixel the sweep delivers with non-zero coverage.
using CoverageGrid = std::map<std::pair<int, int>, unsigned>;

inline CoverageGrid Sweep(RasterizerScanlineAA& ras) {
  CoverageGrid grid;
  if (!ras.RewindScanlines()) return grid;
  ScanlineU8 sl;
  sl.Reset(ras.MinX(), ras.MaxX());
  while (ras.SweepScanline(sl)) {
    for (const Span& span : sl.Spans()) {
      for (int i = 0; i < span.Len; ++i) grid[{span.X + i, sl.Y()}] = span.Covers[i];
    }
  }
  return grid;
}

struct Pt {
  double x, y;
};

// Adds one closed contour.
inline void AddPolygon(RasterizerScanlineAA& ras, const std::vector<Pt>& pts) {
  for (size_t i = 0; i < pts.size(); ++i) {
    ras.AddVertex(i == 0 ? CmdMoveTo : CmdLineTo, pts[i].x, pts[i].y);
  }
  ras.AddVertex(CmdEndPoly | FlagClose, 0, 0);
}

inline std::vector<Pt> Rect(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

// Records what the sweep hands to a scanline.
class RecordingScanline final : public Scanline {
 public:
  struct Call {
    bool cell;  // AddCell, else AddSpan
    int x;
    int len;
    unsigned cover;
    friend bool operator==(const Call&, const Call&) = default;
  };

  void AddCell(int x, unsigned cover) override { row.push_back({true, x, 1, cover}); }
  void AddSpan(int x, int len, unsigned cover) override { row.push_back({false, x, len, cover}); }
  ScanlineIterator BeginIterator() const override { return ScanlineIterator(); }
  void Finalize(int y) override {
    y_ = y;
    rows.emplace_back(y, row);
  }
  int NumSpans() const override { return static_cast<int>(row.size()); }
  void Reset(int, int) override {}
  void ResetSpans() override { row.clear(); }
  int Y() const override { return y_; }

  std::vector<Call> row;
  std::vector<std::pair<int, std::vector<Call>>> rows;

 private:
  int y_ = 0;
};

}  // namespace orvane::render::testing
