// The portable pixel kernel rules: they define the bytes every processor-specific kernel must
// reproduce, and serve as the fallback of the vector tiers.
#pragma once

#include <cstdint>
#include <cstring>

#include "render/pixfmt/blender/blend_math.h"
#include "render/pixfmt/blender/blender_rgba8_plain.h"

namespace orvane::render::portable {

// Writes the bytes in memory order R, G, B, A on any byte order, and memcpy puts no alignment
// demand on dst. A count of zero or less writes nothing.
inline void FillRGBA(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int count) {
  const uint8_t px[4] = {r, g, b, a};
  for (int i = 0; i < count; ++i) std::memcpy(dst + 4 * i, px, 4);
}

// memmove allows the two ranges to overlap. count must not be negative: the cast to size_t would
// turn it into a huge length.
inline void CopyMask1U8(uint8_t* dst, const uint8_t* src, int count) {
  std::memmove(dst, src, static_cast<size_t>(count));
}

// The weights add up to 256, so the shift by 8 brings the sum back to 0...255: white gives 255 x
// 256 >> 8 = 255. The shift truncates, so pure red gives 19635 >> 8 = 76.
inline uint8_t Gray(const uint8_t* rgb) {
  return static_cast<uint8_t>((77u * rgb[0] + 150u * rgb[1] + 29u * rgb[2]) >> 8);
}

// Reads three bytes and writes one per pixel. Going forwards also works with dst equal to src,
// since byte i is written only after the bytes from 3 x i on are read.
inline void Rgb24ToGrayU8(uint8_t* dst, const uint8_t* src, int count) {
  for (int i = 0; i < count; ++i) dst[i] = Gray(src + 3 * i);
}

// d.c = s.c + d.c - d.c x alpha, d.A = alpha + d.A - d.A x alpha, kept to 8 bits.
inline void BlendPremul(uint8_t* d, unsigned r, unsigned g, unsigned b, unsigned alpha) {
  // r, g and b must already be scaled by alpha. The cast keeps the low 8 bits and does not
  // saturate: a sum of 300 would be stored as 44.
  d[0] = static_cast<uint8_t>(r + d[0] - Multiply(d[0], alpha));
  d[1] = static_cast<uint8_t>(g + d[1] - Multiply(d[1], alpha));
  d[2] = static_cast<uint8_t>(b + d[2] - Multiply(d[2], alpha));
  d[3] = static_cast<uint8_t>(alpha + d[3] - Multiply(d[3], alpha));
}

// d.c = lerp(d.c, s.c, alpha), d.A = alpha + d.A - d.A x alpha.
inline void BlendStraight(uint8_t* d, unsigned r, unsigned g, unsigned b, unsigned alpha) {
  d[0] = static_cast<uint8_t>(Lerp(d[0], r, alpha));
  d[1] = static_cast<uint8_t>(Lerp(d[1], g, alpha));
  d[2] = static_cast<uint8_t>(Lerp(d[2], b, alpha));
  d[3] = static_cast<uint8_t>(alpha + d[3] - Multiply(d[3], alpha));
}

// One solid pixel with cover c (see BlendSolidHspanRGBA).
inline void BlendSolidPixel(uint8_t* d, unsigned c, unsigned r, unsigned g, unsigned b, unsigned a,
                            bool premulSrc) {
  // A premultiplied source with alpha 0 can still carry colour that adds to the destination, so
  // alpha 0 ends the work early only for a straight source.
  if (c == 0 || (!premulSrc && a == 0)) return;
  if (a == 255 && c == 255) {
    d[0] = static_cast<uint8_t>(r);
    d[1] = static_cast<uint8_t>(g);
    d[2] = static_cast<uint8_t>(b);
    d[3] = 255;
    return;
  }
  const unsigned alpha = Multiply(c, a);
  if (premulSrc) {
    unsigned sr = r, sg = g, sb = b;
    // At full cover the premultiplied channels go in as they are; otherwise they shrink by the
    // same cover as alpha.
    if (!(c == 255 && alpha == a)) {
      sr = Multiply(r, c);
      sg = Multiply(g, c);
      sb = Multiply(b, c);
    }
    // Small values can round to 0 after scaling. All four must be 0 to skip, because a colour
    // channel alone still changes the pixel.
    if ((alpha | sr | sg | sb) == 0) return;
    BlendPremul(d, sr, sg, sb, alpha);
  } else {
    if (alpha == 0) return;
    BlendStraight(d, r, g, b, alpha);
  }
}

inline void BlendSolidHspanRGBA(uint8_t* dst, const uint8_t* covers, int count, uint8_t r,
                                uint8_t g, uint8_t b, uint8_t a, bool premulSrc) {
  for (int i = 0; i < count; ++i) BlendSolidPixel(dst + 4 * i, covers[i], r, g, b, a, premulSrc);
}

inline void BlendHlineRGBA(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                           int count, bool premulSrc) {
  if (premulSrc) {
    unsigned sr = r, sg = g, sb = b, alpha = a;
    // The cover is the same for the whole run, so the source is scaled once here and the loop only
    // blends.
    if (cover != 255) {
      sr = Multiply(r, cover);
      sg = Multiply(g, cover);
      sb = Multiply(b, cover);
      alpha = Multiply(cover, a);
    }
    if ((sr | sg | sb | alpha) == 0) return;
    for (int i = 0; i < count; ++i) BlendPremul(dst + 4 * i, sr, sg, sb, alpha);
  } else {
    const unsigned alpha = Multiply(cover, a);
    if (alpha == 0) return;
    for (int i = 0; i < count; ++i) BlendStraight(dst + 4 * i, r, g, b, alpha);
  }
}

// One colour-run pixel: source s, cover c.
inline void BlendColorPixel(uint8_t* d, const uint8_t* s, unsigned c, bool premulSrc) {
  // Unlike BlendSolidPixel, a source pixel with alpha 0 is skipped in premultiplied mode too, so
  // its colour channels never reach the destination.
  if (s[3] == 0 || c == 0) return;
  const unsigned f = Multiply(s[3], c);
  if (premulSrc) {
    const unsigned sr = Multiply(s[0], c);
    const unsigned sg = Multiply(s[1], c);
    const unsigned sb = Multiply(s[2], c);
    if ((f | sr | sg | sb) == 0) return;
    BlendPremul(d, sr, sg, sb, f);
  } else {
    if (f == 0) return;
    BlendStraight(d, s[0], s[1], s[2], f);
  }
}

inline void BlendColorHspanRGBA(uint8_t* dst, const uint8_t* srcColors, const uint8_t* covers,
                                int count, bool premulSrc) {
  for (int i = 0; i < count; ++i) {
    // Null covers stand for full cover on every pixel.
    BlendColorPixel(dst + 4 * i, srcColors + 4 * i, covers != nullptr ? covers[i] : 255u,
                    premulSrc);
  }
}

inline void PremultiplyPixel(uint8_t* p) {
  const unsigned a = p[3];
  if (a == 255) return;
  if (a == 0) {
    p[0] = p[1] = p[2] = 0;
    return;
  }
  p[0] = static_cast<uint8_t>(Multiply(p[0], a));
  p[1] = static_cast<uint8_t>(Multiply(p[1], a));
  p[2] = static_cast<uint8_t>(Multiply(p[2], a));
}

// Works in place and keeps no mark of it: a second run would scale partly transparent pixels
// again.
inline void PremultiplyRGBA(uint8_t* dst, int count) {
  for (int i = 0; i < count; ++i) PremultiplyPixel(dst + 4 * i);
}

// Rounded, unlike the blenders' demultiply.
inline void DemultiplyRGBA(uint8_t* dst, int count) {
  for (int i = 0; i < count; ++i) {
    uint8_t* p = dst + 4 * i;
    const unsigned a = p[3];
    if (a == 255) continue;
    // Must come before the division below, which would otherwise divide by 0.
    if (a == 0) {
      p[0] = p[1] = p[2] = 0;
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      // Adding a / 2 rounds to nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128,
      // where truncation would give 127. A channel at or above alpha becomes 255, so the quotient
      // always fits a byte.
      p[k] = static_cast<uint8_t>(p[k] < a ? (p[k] * 255u + a / 2) / a : 255u);
    }
  }
}

// Takes a straight colour and an alpha that already includes the cover, so each channel is scaled
// once, by that product, before the premultiplied blend.
inline void CompSrcOverPixel(uint8_t* d, unsigned alpha, unsigned r, unsigned g, unsigned b) {
  BlendPremul(d, Multiply(r, alpha), Multiply(g, alpha), Multiply(b, alpha), alpha);
}

inline void CompSrcOverHspanRGBA(uint8_t* dst, const uint8_t* covers, int count, uint8_t r,
                                 uint8_t g, uint8_t b, uint8_t a) {
  for (int i = 0; i < count; ++i) {
    // Null covers leave the colour's own alpha in force for the whole span.
    const unsigned alpha = covers != nullptr ? Multiply(covers[i], a) : a;
    if (alpha == 0) continue;
    CompSrcOverPixel(dst + 4 * i, alpha, r, g, b);
  }
}

// One straight colour into straight pixels: skipped at cover 0 or alpha 0, stored at full cover
// of an opaque colour, otherwise BlenderRGBA8Plain's premultiply-lerp-demultiply.
inline void BlendSolidHspanPlainRGBA(uint8_t* dst, const uint8_t* covers, int count, uint8_t r,
                                     uint8_t g, uint8_t b, uint8_t a) {
  if (a == 0) return;
  for (int i = 0; i < count; ++i) {
    const unsigned c = covers[i];
    if (c == 0) continue;
    uint8_t* d = dst + 4 * i;
    if (c == 255 && a == 255) {
      BlenderRGBA8Plain::SetPlain(d, r, g, b, 255);
    } else {
      // Alpha and cover go in separately; they are not combined with Multiply first as in the
      // kernels above.
      BlenderRGBA8Plain::BlendPix(d, r, g, b, a, c);
    }
  }
}

// BlendSolidHspanPlainRGBA with the same cover for every pixel.
inline void BlendHlinePlainRGBA(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                uint8_t cover, int count) {
  if (a == 0 || cover == 0) return;
  for (int i = 0; i < count; ++i) {
    uint8_t* d = dst + 4 * i;
    if (cover == 255 && a == 255) {
      BlenderRGBA8Plain::SetPlain(d, r, g, b, 255);
    } else {
      BlenderRGBA8Plain::BlendPix(d, r, g, b, a, cover);
    }
  }
}

}  // namespace orvane::render::portable
