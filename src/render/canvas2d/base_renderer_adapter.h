// One pixel format of the engine together with its base renderer: the renderer clips, the
// pixel format blends.
#pragma once

#include <memory>

#include "render/pixfmt/pixel_format.h"
#include "render/pixfmt/pixfmt_alpha_blend_rgba.h"
#include "render/renderer/renderer_base.h"

namespace orvane::render {

// Owns a pixel format and a renderer bound to it and presents the pair as one BaseRenderer, so the
// engine picks a format by picking an adapter.
class baseRendererAdapter final : public BaseRenderer {
 public:
  // format must not be null: the renderer's initialiser dereferences it.
  explicit baseRendererAdapter(std::unique_ptr<PixelFormat> format)
      : pixfmt(std::move(format)), renderer(*pixfmt) {}

  void BlendSolidHspan(int x, int y, int len, Rgba8 c, std::span<const uint8_t> covers) override {
    renderer.BlendSolidHspan(x, y, len, c, covers);
  }
  void BlendColorHspan(int x, int y, int len, std::span<const Rgba8> colors,
                       std::span<const uint8_t> covers, uint8_t cover) override {
    renderer.BlendColorHspan(x, y, len, colors, covers, cover);
  }
  void BlendHline(int x1, int y, int x2, Rgba8 c, uint8_t cover) override {
    renderer.BlendHline(x1, y, x2, c, cover);
  }
  // Succeeds only when the format is a PixFmtRGBA32Plain; otherwise target is left untouched. The
  // box is copied with inclusive X2 and Y2, so a later ClipBox call does not show in a target
  // already handed out.
  bool PlainTarget(PlainSolidTarget* target) const override {
    const auto* plain = dynamic_cast<const PixFmtRGBA32Plain*>(pixfmt.get());
    if (plain == nullptr) return false;
    const RectI& box = renderer.GetClipBox();
    *target = PlainSolidTarget{&plain->Rbuf(), box.X1, box.Y1, box.X2, box.Y2};
    return true;
  }
  void BlendPixel(int x, int y, Rgba8 c, uint8_t cover) { renderer.BlendPixel(x, y, c, cover); }
  void CopyPixel(int x, int y, Rgba8 c) { renderer.CopyPixel(x, y, c); }
  bool ClipBox(int x1, int y1, int x2, int y2) { return renderer.ClipBox(x1, y1, x2, y2); }
  int Width() const { return pixfmt->Width(); }
  int Height() const { return pixfmt->Height(); }

  // Must stay declared before renderer, which is initialised from *pixfmt and has to be destroyed
  // first.
  std::unique_ptr<PixelFormat> pixfmt;
  RendererBase renderer;
};

}  // namespace orvane::render
