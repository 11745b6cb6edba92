// Scanline renderers: walk the spans of a scanline and blend them through a base renderer,
// either with one solid colour or with colours from a span generator.
#pragma once

#include "render/basics/rgba8.h"
#include "render/rasterizer/scanline_rasterizer.h"
#include "render/renderer/base_renderer.h"
#include "render/scanline/scanline.h"
#include "render/span/span_allocator.h"
#include "render/span/span_generator.h"

namespace orvane::render {

class ScanlineRenderer {
 public:
  virtual ~ScanlineRenderer() = default;
  virtual void Prepare() = 0;
  virtual void Render(const Scanline& scanline) = 0;
  virtual void SetColor(Rgba8 c) = 0;
};

// Blends every span of the scanline's row with colour c.
void RenderScanlineAASolid(const Scanline& scanline, BaseRenderer& ren, Rgba8 c);

class RendererScanlineAASolid final : public ScanlineRenderer {
 public:
  RendererScanlineAASolid(BaseRenderer& ren, Rgba8 c) : ren_(&ren), color_(c) {}
  void Prepare() override {}
  void Render(const Scanline& scanline) override { RenderScanlineAASolid(scanline, *ren_, color_); }
  void SetColor(Rgba8 c) override { color_ = c; }

 private:
  BaseRenderer* ren_;
  Rgba8 color_;
};

// One rasteriser pass: nothing when RewindScanlines finds no cells; otherwise sizes the
// scanline to the rasteriser's X range, prepares the renderer and renders every swept row.
void RenderScanlines(ScanlineRasterizer& ras, Scanline& scanline, ScanlineRenderer& ren);

class RasterizerScanlineAA;

// One rasteriser pass with colour c straight from the sorted cells to the renderer, without a
// scanline container: a row's coverage goes out as cover spans, long stretches of equal coverage
// as lines, and a row with the cells of the row above repeats its span. Where the renderer has
// a plain target (PlainTarget), the spans are blended into its rows with the pixel kernels
// directly. Every pixel gets the coverage and the bytes of RenderScanlines with ScanlineU8 and
// RendererScanlineAASolid.
void RenderScanlinesSolid(RasterizerScanlineAA& ras, BaseRenderer& ren, Rgba8 c);

// Blends every span of the row with colours from the generator.
void RenderScanlineAA(const Scanline& scanline, BaseRenderer& ren, SpanAllocator& alloc,
                      SpanGenerator& gen);
// One rasteriser pass with a span generator (RenderScanlines with RenderScanlineAA).
void RenderScanlinesAA(ScanlineRasterizer& ras, Scanline& scanline, BaseRenderer& ren,
                       SpanAllocator& alloc, SpanGenerator& gen);

}  // namespace orvane::render
