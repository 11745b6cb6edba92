#include "render/renderer/renderer_scanline.h"

#include <cstdlib>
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
