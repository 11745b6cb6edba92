// The RGBA pixel format over a rendering buffer, parameterised by its blender. Runs are clipped
// to the buffer; the blenders with a fast path (BlenderRGBA8, BlenderRGBA8Pre) hand whole runs
// to the pixel kernels chosen for this processor.
#pragma once

#include <cstdint>
#include <span>

#include "render/buffer/rendering_buffer.h"
#include "render/pixfmt/blender/blender_rgba8.h"
#include "render/pixfmt/blender/blender_rgba8_plain.h"
#include "render/pixfmt/blender/blender_rgba8_plain_fixed.h"
#include "render/pixfmt/blender/blender_rgba8_pre.h"
#include "render/pixfmt/pixel_format.h"

namespace orvane::render {

template <class Blender>
class PixFmtAlphaBlendRGBA final : public PixelFormat {
 public:
  PixFmtAlphaBlendRGBA() = default;
  explicit PixFmtAlphaBlendRGBA(const RenderingBuffer& rbuf) : rbuf_(rbuf) {}

  void Attach(const RenderingBuffer& rbuf) { rbuf_ = rbuf; }
  const RenderingBuffer& Rbuf() const { return rbuf_; }

  int Width() const override { return rbuf_.Width(); }
  int Height() const override { return rbuf_.Height(); }
  int PixWidth() const override { return 4; }
  Rgba8 Pixel(int x, int y) const override;
  // Same as Pixel.
  Rgba8 GetPixel(int x, int y) const { return Pixel(x, y); }

  void CopyPixel(int x, int y, Rgba8 c) override;
  void BlendPixel(int x, int y, Rgba8 c, uint8_t cover) override;
  void CopyHline(int x, int y, int len, Rgba8 c) override;
  void CopyVline(int x, int y, int len, Rgba8 c) override;
  void BlendHline(int x, int y, int len, Rgba8 c, uint8_t cover) override;
  void BlendVline(int x, int y, int len, Rgba8 c, uint8_t cover) override;
  void CopyBar(int x1, int y1, int x2, int y2, Rgba8 c) override;
  void BlendBar(int x1, int y1, int x2, int y2, Rgba8 c, uint8_t cover) override;
  void BlendSolidHspan(int x, int y, int len, Rgba8 c, std::span<const uint8_t> covers) override;
  void BlendSolidVspan(int x, int y, int len, Rgba8 c, std::span<const uint8_t> covers) override;
  void CopyColorHspan(int x, int y, int len, std::span<const Rgba8> colors) override;
  void CopyColorVspan(int x, int y, int len, std::span<const Rgba8> colors) override;
  void BlendColorHspan(int x, int y, int len, std::span<const Rgba8> colors,
                       std::span<const uint8_t> covers, uint8_t cover) override;
  void BlendColorVspan(int x, int y, int len, std::span<const Rgba8> colors,
                       std::span<const uint8_t> covers, uint8_t cover) override;
  void Fill(Rgba8 c) override;
  void Clear(Rgba8 c) override;

 private:
  // The pixel at (x, y), or null outside the buffer or the row's bytes.
  uint8_t* pixelPtr(int x, int y) const;

  RenderingBuffer rbuf_;
};

extern template class PixFmtAlphaBlendRGBA<BlenderRGBA8>;
extern template class PixFmtAlphaBlendRGBA<BlenderRGBA8Pre>;
extern template class PixFmtAlphaBlendRGBA<BlenderRGBA8Plain>;
extern template class PixFmtAlphaBlendRGBA<BlenderRGBA8PlainFixed>;

// Straight colours into straight pixels: solid fills.
using PixFmtRGBA32Plain = PixFmtAlphaBlendRGBA<BlenderRGBA8Plain>;
using PixFmtRGBA32PlainFixed = PixFmtAlphaBlendRGBA<BlenderRGBA8PlainFixed>;
// Premultiplied colours into premultiplied pixels: images.
using PixFmtRGBA32Pre = PixFmtAlphaBlendRGBA<BlenderRGBA8Pre>;
using PixFmtRGBA32 = PixFmtAlphaBlendRGBA<BlenderRGBA8>;

}  // namespace orvane::render
