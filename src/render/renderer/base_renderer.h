// The base renderer as the scanline renderers see it: where rows of coverage become pixels.
// Arrays are spans; an absent array is a span whose data() is null.
#pragma once

#include <cstdint>
#include <span>

#include "render/basics/rgba8.h"

namespace orvane::render {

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
};

}  // namespace orvane::render
