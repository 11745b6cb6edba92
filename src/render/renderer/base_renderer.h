// The base renderer as the scanline renderers see it: where rows of coverage become pixels.
// Arrays are spans; an absent array is a span whose data() is null.
#pragma once

#include <cstdint>
#include <span>

#include "render/basics/rgba8.h"
#include "render/buffer/rendering_buffer.h"

namespace orvane::render {

// Straight RGBA rows under an inclusive clip box inside them: what a solid fill needs to blend
// with the straight-alpha (plain) kernels itself.
struct PlainSolidTarget {
  const RenderingBuffer* Rbuf = nullptr;
  int X1 = 0;
  int Y1 = 0;
  int X2 = 0;
  int Y2 = 0;
};

class BaseRenderer {
 public:
  virtual ~BaseRenderer() = default;
  // Blends one colour per pixel; without covers every pixel takes `cover`.
  virtual void BlendColorHspan(int x, int y, int len, std::span<const Rgba8> colors,
                               std::span<const uint8_t> covers, uint8_t cover) = 0;
  // Blends c with one coverage over the pixels x1 ... x2 (inclusive, either order).
  virtual void BlendHline(int x1, int y, int x2, Rgba8 c, uint8_t cover) = 0;
  // Blends c over len pixels with one coverage value each.
  virtual void BlendSolidHspan(int x, int y, int len, Rgba8 c, std::span<const uint8_t> covers) = 0;
  // Where this renderer's solid spans and lines are the plain kernels' over rows of straight
  // pixels, fills in those rows and the clip box and returns true, so that a solid fill may
  // skip the calls per span; false otherwise.
  virtual bool PlainTarget(PlainSolidTarget* /*target*/) const { return false; }
};

}  // namespace orvane::render
