#include "render/renderer/renderer_scanline.h"

#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "render/rasterizer/rasterizer_scanline_aa.h"
#include "render/scanline/scanline_u8.h"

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

void RenderScanlinesSolid(RasterizerScanlineAA& ras, BaseRenderer& ren, Rgba8 c) {
  if (!ras.RewindScanlines()) return;
  // A row's coverage gathers here and goes out in one span, as the scanline path would send
  // it; only stretches of equal coverage longer than kLongStretch go out as lines of their own,
  // where the saved cover bytes outweigh the extra call.
  constexpr int kCoverCapacity = 2048;
  constexpr int64_t kLongStretch = 256;
  // Eight bytes of slack: the covers are written in whole words.
  uint8_t covers[kCoverCapacity + 8];
  const RasterizerCellsAASimple& outline = ras.Outline();
  for (int64_t y = outline.MinY(); y <= outline.MaxY(); ++y) {
    const std::span<const CellAA* const> cells = outline.ScanlineCellsView(y);
    const size_t n = cells.size();
    const int row = static_cast<int>(y);
    int64_t runX = 0;  // first pixel of the gathered covers
    int runLen = 0;
    auto flush = [&] {
      if (runLen > 0) {
        ren.BlendSolidHspan(static_cast<int>(runX), row, runLen, c,
                            std::span<const uint8_t>(covers, static_cast<size_t>(runLen)));
      }
      runLen = 0;
    };
    // Appends len pixels of one coverage at x.
    auto gather = [&](int64_t x, int64_t len, unsigned alpha) {
      if (runLen > 0 && (x != runX + runLen || runLen + len > kCoverCapacity)) flush();
      if (runLen == 0) runX = x;
      // Short stretches are the rule: whole words beat memset's start-up cost.
      const uint64_t word = 0x0101010101010101ull * alpha;
      for (int64_t k = 0; k < len; k += 8) std::memcpy(covers + runLen + k, &word, 8);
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
            ren.BlendHline(static_cast<int>(x), row, static_cast<int>(cells[i]->X - 1), c,
                           static_cast<uint8_t>(alpha));
          }
        }
      }
    }
    flush();
  }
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
