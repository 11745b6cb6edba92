// Straight source over a straight pixel: the blender of every solid fill. The destination is
// premultiplied, blended, and demultiplied again.
#pragma once

#include <cstdint>

#include "render/pixfmt/blender/blend_math.h"
#include "render/pixfmt/blender/blender_base.h"

namespace orvane::render {

struct BlenderRGBA8Plain : BlenderRGBAOrder {
  static void BlendPix(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) {
    const unsigned alpha = Multiply(a, cover);
    if (alpha == 0) return;
    const unsigned da = p[IdxA];
    const unsigned pr = Multiply(p[IdxR], da);
    const unsigned pg = Multiply(p[IdxG], da);
    const unsigned pb = Multiply(p[IdxB], da);
    p[IdxR] = static_cast<uint8_t>(Lerp(pr, r, alpha));
    p[IdxG] = static_cast<uint8_t>(Lerp(pg, g, alpha));
    p[IdxB] = static_cast<uint8_t>(Lerp(pb, b, alpha));
    p[IdxA] = static_cast<uint8_t>(Prelerp(da, alpha, alpha));
    DemultiplyPixel(p);
  }
};

}  // namespace orvane::render
