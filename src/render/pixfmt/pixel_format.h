// The pixel format as the base renderer sees it: reads and writes 8-bit RGBA pixels and blends
// colours into them with 8-bit coverage. Every operation clips to the buffer itself.
//
// Coverage and colour arrays are spans; an absent array is a span whose data() is null (a
// present array may still be short: runs are cut to what it holds).
#pragma once

#include <cstdint>
#include <span>

#include "render/basics/rgba8.h"

namespace orvane::render {

class PixelFormat {
 public:
  virtual ~PixelFormat() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Bytes per pixel.
  virtual int PixWidth() const = 0;
  // The stored pixel; (0, 0, 0, 0) outside the buffer.
  virtual Rgba8 Pixel(int x, int y) const = 0;

  virtual void CopyPixel(int x, int y, Rgba8 c) = 0;
  virtual void BlendPixel(int x, int y, Rgba8 c, uint8_t cover) = 0;

  virtual void CopyHline(int x, int y, int len, Rgba8 c) = 0;
  virtual void CopyVline(int x, int y, int len, Rgba8 c) = 0;
  virtual void BlendHline(int x, int y, int len, Rgba8 c, uint8_t cover) = 0;
  virtual void BlendVline(int x, int y, int len, Rgba8 c, uint8_t cover) = 0;
  // Inclusive corners.
  virtual void CopyBar(int x1, int y1, int x2, int y2, Rgba8 c) = 0;
  virtual void BlendBar(int x1, int y1, int x2, int y2, Rgba8 c, uint8_t cover) = 0;

  virtual void BlendSolidHspan(int x, int y, int len, Rgba8 c, std::span<const uint8_t> covers) = 0;
  virtual void BlendSolidVspan(int x, int y, int len, Rgba8 c, std::span<const uint8_t> covers) = 0;

  virtual void CopyColorHspan(int x, int y, int len, std::span<const Rgba8> colors) = 0;
  virtual void CopyColorVspan(int x, int y, int len, std::span<const Rgba8> colors) = 0;
  // Without covers every pixel takes `cover`.
  virtual void BlendColorHspan(int x, int y, int len, std::span<const Rgba8> colors,
                               std::span<const uint8_t> covers, uint8_t cover) = 0;
  virtual void BlendColorVspan(int x, int y, int len, std::span<const Rgba8> colors,
                               std::span<const uint8_t> covers, uint8_t cover) = 0;

  // Blends c over every pixel.
  virtual void Fill(Rgba8 c) = 0;
  // Stores c into every pixel.
  virtual void Clear(Rgba8 c) = 0;
};

}  // namespace orvane::render
