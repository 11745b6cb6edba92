// Straight source over a straight pixel computed in one fixed-point step (higher precision than
// the premultiply-lerp-demultiply round trip).
#pragma once

#include <cstdint>

#include "render/pixfmt/blender/blend_math.h"
#include "render/pixfmt/blender/blender_base.h"

namespace orvane::render {

struct BlenderRGBA8PlainFixed : BlenderRGBAOrder {
  static void BlendPix(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a, unsigned cover) {
    // Not only a shortcut: for source 255 over an opaque 0, the formula below would truncate to
    // 254.
    if (a == 255 && cover == 255) {
      SetPlain(p, r, g, b, 255);
      return;
    }
    const int64_t alpha = Multiply(a, cover);
    if (alpha == 0) return;
    const int64_t da = p[IdxA];
    const int64_t d = 256 * (alpha + da) - alpha * da;
    if (d == 0) {
      SetPlain(p, 0, 0, 0, 0);
      return;
    }
    const unsigned src[3] = {r, g, b};
    const int idx[3] = {IdxR, IdxG, IdxB};
    for (int i = 0; i < 3; ++i) {
      const int64_t s = src[i];
      const int64_t old = p[idx[i]];
      // A weighted mean of s and old whose weights, 256 * alpha and da * (256 - alpha), sum to d,
      // so v stays within 0 to 255. With alpha 128, da 255, s 200 and old 100, d is 65408, v is
      // 150 and the new alpha is 255.
      const int64_t v = (alpha * (256 * s - old * da) + 256 * old * da) / d;
      p[idx[i]] = static_cast<uint8_t>(v);
    }
    p[IdxA] = static_cast<uint8_t>(d >> 8);
  }
};

}  // namespace orvane::render
