// Straight source colour lerped into the pixel, alpha accumulated: the fast straight blender.
#pragma once

#include <cstdint>

#include "render/pixfmt/blender/blend_math.h"
#include "render/pixfmt/blender/blender_base.h"

namespace orvane::render {

struct BlenderRGBA8 : BlenderRGBAOrder {
  static constexpr bool PremulSrc = false;

  static void BlendPix(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) {
    const unsigned alpha = Multiply(cover, a);
    if (alpha == 0) return;
    p[IdxR] = static_cast<uint8_t>(Lerp(p[IdxR], r, alpha));
    p[IdxG] = static_cast<uint8_t>(Lerp(p[IdxG], g, alpha));
    p[IdxB] = static_cast<uint8_t>(Lerp(p[IdxB], b, alpha));
    p[IdxA] = static_cast<uint8_t>(Prelerp(p[IdxA], alpha, alpha));
  }
};

}  // namespace orvane::render
