#include "render/renderer/renderer_scanline.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "render/rasterizer/rasterizer_scanline_aa.h"
#include "render/scanline/scanline_u8.h"
#include "render/simd/kernels.h"

namespace orvane::render {
namespace {

// Sweeps every row into the scanline and hands it to fn; the common pair of this renderer's
// own rasteriser and ScanlineU8 runs without virtual calls per cell.
template <class Fn>
void sweepAll(ScanlineRasterizer& ras, Scanline& scanline, Fn&& fn) {
  auto* aa = dynamic_cast<RasterizerScanlineAA*>(&ras);
  auto* u8 = dynamic_cast<ScanlineU8*>(&scanline);
  if (aa != nullptr && u8 != nullptr) {
    while (aa->SweepScanline(*u8)) fn();
    return;
  }
  while (ras.SweepScanline(scanline)) fn();
}

// The spans of a row: read directly from a ScanlineU8, through the iterator otherwise.
template <class Fn>
void forEachSpan(const Scanline& scanline, Fn&& fn) {
  // ScanlineU8 is final, so comparing the dynamic type is exact (and cheaper than a cast).
  if (typeid(scanline) == typeid(ScanlineU8)) {
    for (const Span& span : static_cast<const ScanlineU8&>(scanline).Spans()) fn(span);
    return;
  }
  if (scanline.NumSpans() <= 0) return;
  ScanlineIterator it = scanline.BeginIterator();
  do {
    fn(it.GetSpan());
  } while (it.Next());
}

}  // namespace

void RenderScanlineAASolid(const Scanline& scanline, BaseRenderer& ren, Rgba8 c) {
  const int y = scanline.Y();
  forEachSpan(scanline, [&](const Span& span) {
    if (span.Len > 0) {
      ren.BlendSolidHspan(span.X, y, span.Len, c,
                          std::span<const uint8_t>(span.Covers, static_cast<size_t>(span.Len)));
    } else {
      ren.BlendHline(span.X, y, span.X - span.Len - 1, c, span.Covers[0]);
    }
  });
}

void RenderScanlines(ScanlineRasterizer& ras, Scanline& scanline, ScanlineRenderer& ren) {
  if (!ras.RewindScanlines()) return;
  scanline.Reset(ras.MinX(), ras.MaxX());
  ren.Prepare();
  sweepAll(ras, scanline, [&] { ren.Render(scanline); });
}

namespace {

// Solid spans and lines through the base renderer.
class RendererRows {
 public:
  RendererRows(BaseRenderer& ren, Rgba8 c) : ren_(&ren), c_(c) {}
  static bool RowVisible(int /*y*/) { return true; }
  void Span(int x, int y, int len, const uint8_t* covers) {
    ren_->BlendSolidHspan(x, y, len, c_,
                          std::span<const uint8_t>(covers, static_cast<size_t>(len)));
  }
  void Line(int x1, int y, int x2, uint8_t cover) { ren_->BlendHline(x1, y, x2, c_, cover); }

 private:
  BaseRenderer* ren_;
  Rgba8 c_;
};

// Solid spans and lines blended straight into the rows of a plain target with the kernels of
// this processor: the clipping of RendererBase and of the pixel format, without their calls per
// span. Only for a colour with alpha != 0 (the pixel format draws nothing otherwise).
class PlainRows {
 public:
  PlainRows(const PlainSolidTarget& target, Rgba8 c)
      : t_(target), c_(c), kernels_(&CurrentKernels()) {}
  bool RowVisible(int y) const { return y >= t_.Y1 && y <= t_.Y2; }
  void Span(int x, int y, int len, const uint8_t* covers) {
    int64_t from = x;
    int64_t n = len;
    if (from < t_.X1) {
      const int64_t d = t_.X1 - from;
      n -= d;
      if (n <= 0) return;
      covers += d;
      from = t_.X1;
    }
    if (from + n > t_.X2) n = t_.X2 - from + 1;
    uint8_t* px = pixels(y, from, n);
    if (px != nullptr) {
      prefetchEnds(y + 1, from, n);
      kernels_->blendSolidHspanPlainRGBA(px, covers, static_cast<int>(n), c_.R, c_.G, c_.B, c_.A);
    }
  }
  void Line(int x1, int y, int x2, uint8_t cover) {
    if (x1 > x2) std::swap(x1, x2);
    if (x1 > t_.X2 || x2 < t_.X1) return;
    const int64_t from = std::max(x1, t_.X1);
    int64_t n = static_cast<int64_t>(std::min(x2, t_.X2)) - from + 1;
    uint8_t* px = pixels(y, from, n);
    if (px != nullptr) {
      kernels_->blendHlinePlainRGBA(px, c_.R, c_.G, c_.B, c_.A, cover, static_cast<int>(n));
    }
  }

 private:
  // The first of n pixels at (from, y) with n cut to the row's pixels; null when none is left.
  uint8_t* pixels(int y, int64_t from, int64_t& n) const {
    if (n <= 0 || from < 0) return nullptr;
    const std::span<uint8_t> row = t_.Rbuf->Row(y);
    const int64_t end =
        std::min<int64_t>({from + n, t_.Rbuf->Width(), static_cast<int64_t>(row.size() / 4)});
    if (end <= from) return nullptr;
    n = end - from;
    return row.data() + 4 * from;
  }

  // The next row of a fill mostly spans the same columns, and its ends are the pixels the
  // kernel reads (the inside of an opaque fill is only written): asking for them now hides the
  // wait for them behind this row.
  void prefetchEnds(int y, int64_t from, int64_t n) const {
    const std::span<uint8_t> row = t_.Rbuf->Row(y);
    const auto first = static_cast<size_t>(4 * from);
    const auto last = static_cast<size_t>(4 * (from + n - 1));
    if (last < row.size()) {
      __builtin_prefetch(row.data() + first, 1);
      __builtin_prefetch(row.data() + last, 1);
    }
  }

  PlainSolidTarget t_;
  Rgba8 c_;
  const KernelTable* kernels_;
};

// Whether two rows hold the same cells, in order, apart from their row.
bool sameCells(std::span<const CellAA* const> a, std::span<const CellAA* const> b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k]->X != b[k]->X || a[k]->Cover != b[k]->Cover || a[k]->Area != b[k]->Area) return false;
  }
  return true;
}

template <class Rows>
void renderSolidRows(RasterizerScanlineAA& ras, Rows& rows) {
  // A row's coverage gathers here and goes out in one span, as the scanline path would send
  // it; only stretches of equal coverage longer than kLongStretch go out as lines of their own,
  // where the saved cover bytes outweigh the extra call.
  constexpr int kCoverCapacity = 2048;
  constexpr int64_t kLongStretch = 256;
  // Slack for the covers written in whole 32-byte pieces.
  uint8_t covers[kCoverCapacity + 32];
  const RasterizerCellsAASimple& outline = ras.Outline();
  // The cells of the last row that went out as one span from the covers, which still hold it:
  // a row with the same cells (along the straight sides of a shape) has the same coverage and
  // sends that span again.
  std::span<const CellAA* const> repeatCells;
  int repeatX = 0;
  int repeatLen = 0;
  for (int64_t y = outline.MinY(); y <= outline.MaxY(); ++y) {
    const int row = static_cast<int>(y);
    if (!rows.RowVisible(row)) continue;
    const std::span<const CellAA* const> cells = outline.ScanlineCellsView(y);
    if (!repeatCells.empty() && sameCells(cells, repeatCells)) {
      rows.Span(repeatX, row, repeatLen, covers);
      continue;
    }
    const size_t n = cells.size();
    int64_t runX = 0;  // first pixel of the gathered covers
    int runLen = 0;
    int spans = 0;
    bool lines = false;
    auto flush = [&] {
      if (runLen > 0) {
        rows.Span(static_cast<int>(runX), row, runLen, covers);
        ++spans;
        repeatX = static_cast<int>(runX);
        repeatLen = runLen;
      }
      runLen = 0;
    };
    // Appends len pixels of one coverage at x.
    auto gather = [&](int64_t x, int64_t len, unsigned alpha) {
      if (runLen > 0 && (x != runX + runLen || runLen + len > kCoverCapacity)) flush();
      if (runLen == 0) runX = x;
      // Short stretches are the rule: whole pieces beat memset's start-up cost.
      const uint64_t word = 0x0101010101010101ull * alpha;
      const uint64_t piece[4] = {word, word, word, word};
      for (int64_t k = 0; k < len; k += 32) std::memcpy(covers + runLen + k, piece, 32);
      runLen += static_cast<int>(len);
    };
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
      if (area != 0) {
        const unsigned alpha = ras.CalculateAlpha((cover << (kPolySubpixelShift + 1)) - area);
        if (alpha != 0) gather(x, 1, alpha);
        ++x;
      }
      if (i < n && cells[i]->X > x) {
        const unsigned alpha = ras.CalculateAlpha(cover << (kPolySubpixelShift + 1));
        if (alpha != 0) {
          const int64_t len = cells[i]->X - x;
          if (len <= kLongStretch) {
            gather(x, len, alpha);
          } else {
            rows.Line(static_cast<int>(x), row, static_cast<int>(cells[i]->X - 1),
                      static_cast<uint8_t>(alpha));
            lines = true;
          }
        }
      }
    }
    flush();
    repeatCells = spans == 1 && !lines ? cells : std::span<const CellAA* const>();
  }
}

}  // namespace

void RenderScanlinesSolid(RasterizerScanlineAA& ras, BaseRenderer& ren, Rgba8 c) {
  if (!ras.RewindScanlines()) return;
  PlainSolidTarget target;
  if (ren.PlainTarget(&target)) {
    if (c.A == 0) return;
    PlainRows rows(target, c);
    renderSolidRows(ras, rows);
    return;
  }
  RendererRows rows(ren, c);
  renderSolidRows(ras, rows);
}

void RenderScanlineAA(const Scanline& scanline, BaseRenderer& ren, SpanAllocator& alloc,
                      SpanGenerator& gen) {
  const int y = scanline.Y();
  forEachSpan(scanline, [&](const Span& span) {
    const int len = std::abs(span.Len);
    const std::span<Rgba8> colors = alloc.Allocate(len);
    gen.Generate(colors, span.X, y, len);
    const std::span<const uint8_t> covers =
        span.Len > 0 ? std::span<const uint8_t>(span.Covers, static_cast<size_t>(len))
                     : std::span<const uint8_t>();
    ren.BlendColorHspan(span.X, y, len, colors, covers, span.Covers[0]);
  });
}

void RenderScanlinesAA(ScanlineRasterizer& ras, Scanline& scanline, BaseRenderer& ren,
                       SpanAllocator& alloc, SpanGenerator& gen) {
  if (!ras.RewindScanlines()) return;
  scanline.Reset(ras.MinX(), ras.MaxX());
  gen.Prepare();
  sweepAll(ras, scanline, [&] { RenderScanlineAA(scanline, ren, alloc, gen); });
}

}  // namespace orvane::render
