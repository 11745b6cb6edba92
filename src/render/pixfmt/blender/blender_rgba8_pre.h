// Premultiplied source over a premultiplied pixel: the blender of the image pass.
#pragma once

#include <cstdint>

#include "render/pixfmt/blender/blend_math.h"
#include "render/pixfmt/blender/blender_base.h"

namespace orvane::render {

struct BlenderRGBA8Pre : BlenderRGBAOrder {
  static constexpr bool PremulSrc = true;

  static void BlendPix(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) {
    if (cover != 255) {
      r = Multiply(r, cover);
      g = Multiply(g, cover);
      b = Multiply(b, cover);
      a = Multiply(a, cover);
    }
    if ((r | g | b | a) == 0) return;
    // Kept to 8 bits: a source whose colour exceeds its alpha wraps.
    p[IdxR] = static_cast<uint8_t>(r + p[IdxR] - Multiply(p[IdxR], a));
    p[IdxG] = static_cast<uint8_t>(g + p[IdxG] - Multiply(p[IdxG], a));
    p[IdxB] = static_cast<uint8_t>(b + p[IdxB] - Multiply(p[IdxB], a));
    p[IdxA] = static_cast<uint8_t>(a + p[IdxA] - Multiply(p[IdxA], a));
  }
};

}  // namespace orvane::render
