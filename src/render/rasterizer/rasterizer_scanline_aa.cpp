/*
 * Turns contour vertices into rows of 8-bit coverage. Vertices go through the clipper, which feeds
 * lines to the cell store; RewindScanlines sorts the cells and sets the first row, and each
 * SweepScanline call then sums cells from left to right until a row yields spans. The status tells
 * whether a contour is open, so closing twice in a row adds nothing.
 */
#include "render/rasterizer/rasterizer_scanline_aa.h"

#include <cmath>
#include <utility>

#include "render/scanline/scanline_u8.h"

namespace orvane::render {
namespace {

enum : uint32_t { kStatusInitial = 0, kStatusMoveTo = 1, kStatusLineTo = 2, kStatusClosed = 3 };

// Coverage sums carry 2 x 8 fraction bits plus one.
constexpr int kCoverShift = kPolySubpixelShift + 1;

std::array<uint8_t, 256> identityGamma() {
  std::array<uint8_t, 256> g{};
  for (int i = 0; i < 256; ++i) g[i] = static_cast<uint8_t>(i);
  return g;
}

}  // namespace

RasterizerScanlineAA::RasterizerScanlineAA()
    : RasterizerScanlineAA(std::make_unique<RasterizerSlNoClip>()) {}

RasterizerScanlineAA::RasterizerScanlineAA(std::unique_ptr<RasterizerClipper> clipper)
    : outline_(kCellBlockLimit), clipper_(std::move(clipper)), gamma_(identityGamma()) {}

void RasterizerScanlineAA::Reset() {
  outline_.Reset();
  status_ = kStatusInitial;
}

void RasterizerScanlineAA::ClipBox(double x1, double y1, double x2, double y2) {
  // Lines already stored went through the clipper under the old box, so they are discarded.
  Reset();
  clipper_->ClipBox(x1, y1, x2, y2);
}

void RasterizerScanlineAA::AddVertex(PathCommand cmd, double x, double y) {
  const PathCommand kind = cmd & CmdMask;
  if (kind == CmdMoveTo) {
    MoveToD(x, y);
  } else if (kind >= CmdLineTo && kind < CmdEndPoly) {
    LineToD(x, y);
  } else if ((cmd & FlagClose) != 0) {
    ClosePolygon();
  }
}

void RasterizerScanlineAA::MoveToD(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // Reset also puts the status back to initial, so the auto-close below cannot draw the swept
  // outline's closing line into the new one.
  if (outline_.Sorted()) Reset();
  if (autoClose_) ClosePolygon();
  startX_ = x;
  startY_ = y;
  clipper_->MoveTo(startX_, startY_);
  status_ = kStatusMoveTo;
}

void RasterizerScanlineAA::LineToD(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  clipper_->LineTo(outline_, x, y);
  status_ = kStatusLineTo;
}

void RasterizerScanlineAA::ClosePolygon() {
  if (status_ == kStatusMoveTo || status_ == kStatusLineTo) {
    clipper_->LineTo(outline_, startX_, startY_);
    status_ = kStatusClosed;
  }
}

bool RasterizerScanlineAA::RewindScanlines() {
  if (autoClose_) ClosePolygon();
  outline_.SortCells();
  if (outline_.TotalCells() == 0) return false;
  scanY_ = outline_.MinY();
  return true;
}

template <class ScanlineT>
bool RasterizerScanlineAA::sweep(ScanlineT& scanline) {
  while (scanY_ <= outline_.MaxY()) {
    scanline.ResetSpans();
    const std::span<const CellAA* const> cells = outline_.ScanlineCellsView(scanY_);
    const size_t n = cells.size();
    int64_t cover = 0;
    size_t i = 0;
    while (i < n) {
      int64_t x = cells[i]->X;
      int64_t area = cells[i]->Area;
      cover += cells[i]->Cover;
      // Cells at the same column are merged.
      for (++i; i < n && cells[i]->X == x; ++i) {
        area += cells[i]->Area;
        cover += cells[i]->Cover;
      }
      // Zero area, as from an edge on the column's left border, leaves x in place so that the span
      // below includes this column.
      if (area != 0) {
        // A downward edge through a whole row at subpixel x 64 has cover 256 and area 32768:
        // (131072 - 32768) >> 9 = 192, three quarters of the pixel.
        const unsigned alpha = CalculateAlpha((cover << kCoverShift) - area);
        if (alpha != 0) scanline.AddCell(static_cast<int>(x), alpha);
        ++x;
      }
      // Cover stays constant up to the next cell: after a partial cell at 10, a next cell at 15
      // gives a span of 4 from column 11.
      if (i < n && cells[i]->X > x) {
        const unsigned alpha = CalculateAlpha(cover << kCoverShift);
        if (alpha != 0) {
          scanline.AddSpan(static_cast<int>(x), static_cast<int>(cells[i]->X - x), alpha);
        }
      }
    }
    // Advanced before returning so that the next call resumes one row on; rows without spans are
    // passed over.
    const int64_t y = scanY_++;
    if (scanline.NumSpans() != 0) {
      scanline.Finalize(static_cast<int>(y));
      return true;
    }
  }
  return false;
}

bool RasterizerScanlineAA::SweepScanline(Scanline& scanline) { return sweep(scanline); }

bool RasterizerScanlineAA::SweepScanline(ScanlineU8& scanline) { return sweep(scanline); }

}  // namespace orvane::render
