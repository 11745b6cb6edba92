// The "sse41" table. Every function that uses SSE4.1 carries the target attribute, so this file
// builds without processor flags and the module still runs on any x86-64; the table is only
// chosen on processors with SSSE3 and SSE4.1.
//
// Vector blending works in unsigned 16-bit lanes: multiply(a, b) = (t + (t >> 8)) >> 8 with
// t = a x b + 128, and lerp(p, q, alpha) = p +/- multiply(|q - p|, alpha). For every input these
// give the bytes of the portable formulas; the alpha channel is lerped toward 255, which equals
// alpha + d - multiply(d, alpha).
//
// Straight sources blend in vector code; of the premultiplied ones, the colour runs of the image
// pass do too (same bytes as the portable rule), the other premultiplied entries stay portable.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "render/simd/kernel_table.h"
#include "render/simd/portable_rules.h"
#include "render/simd/shared_kernels.h"

#define ORVANE_SSE41 __attribute__((target("sse4.1")))

namespace orvane::render {
namespace {

ORVANE_SSE41 inline __m128i mul16(__m128i a, __m128i b) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

ORVANE_SSE41 inline __m128i lerp16(__m128i p, __m128i q, __m128i alpha) {
  const __m128i d = _mm_sub_epi16(q, p);
  return _mm_add_epi16(p, _mm_sign_epi16(mul16(_mm_abs_epi16(d), alpha), d));
}

// Four per-pixel values in lanes 0...3 -> each repeated over the pixel's four channels.
ORVANE_SSE41 inline void spreadAlpha(__m128i alpha, __m128i& lo, __m128i& hi) {
  const __m128i x = _mm_unpacklo_epi16(alpha, alpha);
  lo = _mm_unpacklo_epi32(x, x);
  hi = _mm_unpackhi_epi32(x, x);
}

// Lerps four pixels toward q16 (two pixels' worth of 16-bit lanes) by per-channel alphas.
ORVANE_SSE41 inline void lerp4(uint8_t* dst, __m128i qlo, __m128i qhi, __m128i alo, __m128i ahi) {
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  const __m128i dlo = _mm_cvtepu8_epi16(d);
  const __m128i dhi = _mm_cvtepu8_epi16(_mm_srli_si128(d, 8));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                   _mm_packus_epi16(lerp16(dlo, qlo, alo), lerp16(dhi, qhi, ahi)));
}

ORVANE_SSE41 inline __m128i load4Covers(const uint8_t* covers) {
  int32_t c4;
  std::memcpy(&c4, covers, 4);
  return _mm_cvtepu8_epi16(_mm_cvtsi32_si128(c4));
}

ORVANE_SSE41 void blendSolidStraight(uint8_t* dst, const uint8_t* covers, int count, uint8_t r,
                                     uint8_t g, uint8_t b, uint8_t a) {
  const __m128i q = _mm_setr_epi16(r, g, b, 255, r, g, b, 255);
  const __m128i av = _mm_set1_epi16(a);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i alo, ahi;
    spreadAlpha(mul16(load4Covers(covers + i), av), alo, ahi);
    lerp4(dst + 4 * i, q, q, alo, ahi);
  }
  for (; i < count; ++i) portable::BlendSolidPixel(dst + 4 * i, covers[i], r, g, b, a, false);
}

void blendSolidHspanSse41(uint8_t* dst, const uint8_t* covers, int count, uint8_t r, uint8_t g,
                          uint8_t b, uint8_t a, bool premulSrc) {
  if (premulSrc) {
    portable::BlendSolidHspanRGBA(dst, covers, count, r, g, b, a, true);
    return;
  }
  if (a == 0) return;
  blendSolidStraight(dst, covers, count, r, g, b, a);
}

// floor(c x 255 / A), one pixel in four 32-bit lanes. The float quotient of two exact integers is
// correctly rounded and never crosses an integer (its distance to one is at least 1/A, far above
// the rounding error), so truncation gives the integer quotient. A must not be 0.
ORVANE_SSE41 inline __m128i demultiplyPixel(__m128i px) {
  const __m128 n = _mm_mul_ps(_mm_cvtepi32_ps(px), _mm_set1_ps(255.0f));
  return _mm_cvttps_epi32(_mm_div_ps(n, _mm_cvtepi32_ps(_mm_shuffle_epi32(px, 0xFF))));
}

// Two pixels in 16-bit lanes: colours demultiplied (above 255 saturates later), alphas kept.
ORVANE_SSE41 inline __m128i demultiply2(__m128i v) {
  const __m128i p0 = demultiplyPixel(_mm_cvtepu16_epi32(v));
  const __m128i p1 = demultiplyPixel(_mm_cvtepu16_epi32(_mm_srli_si128(v, 8)));
  return _mm_blend_epi16(_mm_packus_epi32(p0, p1), v, 0x88);
}

ORVANE_SSE41 void blendPlainSse41(uint8_t* dst, const uint8_t* covers, int count, uint8_t r,
                                  uint8_t g, uint8_t b, uint8_t a) {
  if (a == 0) return;
  const __m128i q = _mm_setr_epi16(r, g, b, 255, r, g, b, 255);
  const __m128i av = _mm_set1_epi16(a);
  const __m128i ones = _mm_set1_epi16(255);
  const uint8_t px[4] = {r, g, b, 255};
  int32_t word;
  std::memcpy(&word, px, 4);
  const __m128i fill = _mm_set1_epi32(word);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    int32_t c4;
    std::memcpy(&c4, covers + i, 4);
    if (c4 == 0) continue;
    uint8_t* p = dst + 4 * i;
    if (c4 == -1 && a == 255) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), fill);
      continue;
    }
    const __m128i alpha = mul16(_mm_cvtepu8_epi16(_mm_cvtsi32_si128(c4)), av);
    __m128i alo, ahi;
    spreadAlpha(alpha, alo, ahi);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // The pixel premultiplied by its own alpha (the alpha lanes multiplied by 255 stay).
    const __m128i da32 = _mm_srli_epi32(d, 24);
    __m128i dalo, dahi;
    spreadAlpha(_mm_packus_epi32(da32, da32), dalo, dahi);
    dalo = _mm_blend_epi16(dalo, ones, 0x88);
    dahi = _mm_blend_epi16(dahi, ones, 0x88);
    const __m128i blo = lerp16(mul16(_mm_cvtepu8_epi16(d), dalo), q, alo);
    const __m128i bhi = lerp16(mul16(_mm_cvtepu8_epi16(_mm_srli_si128(d, 8)), dahi), q, ahi);
    const __m128i out = _mm_packus_epi16(demultiply2(blo), demultiply2(bhi));
    // Pixels whose alpha is 0 keep their bytes.
    const __m128i none = _mm_cmpeq_epi16(alpha, _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_blendv_epi8(out, d, _mm_unpacklo_epi16(none, none)));
  }
  portable::BlendSolidHspanPlainRGBA(dst + 4 * i, covers + i, count - i, r, g, b, a);
}

// The run in blocks of one repeated cover through the cover-run kernel.
void blendHlinePlainSse41(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                          int count) {
  if (a == 0 || cover == 0) return;
  if (a == 255 && cover == 255) {
    Sse2Fill(dst, r, g, b, 255, count);
    return;
  }
  constexpr int kBlock = 64;
  uint8_t covers[kBlock];
  std::memset(covers, cover, sizeof covers);
  for (int i = 0; i < count; i += kBlock) {
    blendPlainSse41(dst + 4 * i, covers, std::min(kBlock, count - i), r, g, b, a);
  }
}

ORVANE_SSE41 void blendLineStraight(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, unsigned alpha,
                                    int count) {
  const __m128i q = _mm_setr_epi16(r, g, b, 255, r, g, b, 255);
  const __m128i av = _mm_set1_epi16(static_cast<int16_t>(alpha));
  int i = 0;
  for (; i + 4 <= count; i += 4) lerp4(dst + 4 * i, q, q, av, av);
  for (; i < count; ++i) portable::BlendStraight(dst + 4 * i, r, g, b, alpha);
}

void blendHlineSse41(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                     int count, bool premulSrc) {
  if (premulSrc) {
    portable::BlendHlineRGBA(dst, r, g, b, a, cover, count, true);
    return;
  }
  const unsigned alpha = Multiply(a, cover);
  if (alpha == 0) return;
  if (alpha == 255) {
    Sse2Fill(dst, r, g, b, a, count);
    return;
  }
  blendLineStraight(dst, r, g, b, alpha, count);
}

ORVANE_SSE41 void blendColorStraight(uint8_t* dst, const uint8_t* src, const uint8_t* covers,
                                     int count) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
    const __m128i sa32 = _mm_srli_epi32(s, 24);
    const __m128i sa = _mm_packus_epi32(sa32, sa32);
    __m128i alo, ahi;
    spreadAlpha(mul16(sa, load4Covers(covers + i)), alo, ahi);
    const __m128i q = _mm_or_si128(s, opaque);
    lerp4(dst + 4 * i, _mm_cvtepu8_epi16(q), _mm_cvtepu8_epi16(_mm_srli_si128(q, 8)), alo, ahi);
  }
  for (; i < count; ++i) portable::BlendColorPixel(dst + 4 * i, src + 4 * i, covers[i], false);
}

// Premultiplied colour runs (the image pass): s' = s x cover in all four channels, then
// d = s' + d - d x s'.A kept to 8 bits. Sources of alpha 0 leave their pixels alone.
ORVANE_SSE41 void blendColorPremul(uint8_t* dst, const uint8_t* src, const uint8_t* covers,
                                   int count) {
  // Broadcasts the alpha lane of each pixel (16-bit lanes 3 and 7) over the pixel.
  const __m128i alphaLanes = _mm_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
  const __m128i alphaBits = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
    uint8_t* p = dst + 4 * i;
    int32_t c4 = -1;
    if (covers != nullptr) std::memcpy(&c4, covers + i, 4);
    // Opaque sources at full cover replace the pixels: s + d - d x 255 = s.
    if (c4 == -1 &&
        _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBits), alphaBits)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), s);
      continue;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i slo = _mm_cvtepu8_epi16(s);
    __m128i shi = _mm_cvtepu8_epi16(_mm_srli_si128(s, 8));
    if (c4 != -1) {
      __m128i clo, chi;
      spreadAlpha(_mm_cvtepu8_epi16(_mm_cvtsi32_si128(c4)), clo, chi);
      slo = mul16(slo, clo);
      shi = mul16(shi, chi);
    }
    const __m128i mlo = mul16(_mm_cvtepu8_epi16(d), _mm_shuffle_epi8(slo, alphaLanes));
    const __m128i mhi =
        mul16(_mm_cvtepu8_epi16(_mm_srli_si128(d, 8)), _mm_shuffle_epi8(shi, alphaLanes));
    const __m128i out =
        _mm_add_epi8(_mm_packus_epi16(slo, shi), _mm_sub_epi8(d, _mm_packus_epi16(mlo, mhi)));
    const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(s, alphaBits), _mm_setzero_si128());
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_blendv_epi8(out, d, keep));
  }
  portable::BlendColorHspanRGBA(dst + 4 * i, src + 4 * i, covers != nullptr ? covers + i : nullptr,
                                count - i, true);
}

void blendColorHspanSse41(uint8_t* dst, const uint8_t* srcColors, const uint8_t* covers, int count,
                          bool premulSrc) {
  if (premulSrc) {
    blendColorPremul(dst, srcColors, covers, count);
    return;
  }
  if (covers == nullptr) {
    portable::BlendColorHspanRGBA(dst, srcColors, covers, count, false);
    return;
  }
  blendColorStraight(dst, srcColors, covers, count);
}

ORVANE_SSE41 void premultiplySse41(uint8_t* dst, int count) {
  const __m128i ones = _mm_set1_epi16(255);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    uint8_t* p = dst + 4 * i;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i a32 = _mm_srli_epi32(d, 24);
    __m128i alo, ahi;
    spreadAlpha(_mm_packus_epi32(a32, a32), alo, ahi);
    // The alpha lanes are multiplied by 255, which keeps them.
    alo = _mm_blend_epi16(alo, ones, 0x88);
    ahi = _mm_blend_epi16(ahi, ones, 0x88);
    const __m128i lo = mul16(_mm_cvtepu8_epi16(d), alo);
    const __m128i hi = mul16(_mm_cvtepu8_epi16(_mm_srli_si128(d, 8)), ahi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
  }
  for (; i < count; ++i) portable::PremultiplyPixel(dst + 4 * i);
}

ORVANE_SSE41 void srcOverUncovered(uint8_t* dst, int count, uint8_t r, uint8_t g, uint8_t b,
                                   uint8_t a) {
  // The colour is premultiplied once; every pixel then takes s + d - multiply(d, a).
  const uint8_t s[4] = {static_cast<uint8_t>(Multiply(r, a)), static_cast<uint8_t>(Multiply(g, a)),
                        static_cast<uint8_t>(Multiply(b, a)), a};
  int32_t sw;
  std::memcpy(&sw, s, 4);
  const __m128i sv = _mm_set1_epi32(sw);
  const __m128i av = _mm_set1_epi16(a);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    uint8_t* p = dst + 4 * i;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i m = _mm_packus_epi16(mul16(_mm_cvtepu8_epi16(d), av),
                                       mul16(_mm_cvtepu8_epi16(_mm_srli_si128(d, 8)), av));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_add_epi8(sv, _mm_sub_epi8(d, m)));
  }
  for (; i < count; ++i) portable::BlendPremul(dst + 4 * i, s[0], s[1], s[2], a);
}

void compSrcOverSse41(uint8_t* dst, const uint8_t* covers, int count, uint8_t r, uint8_t g,
                      uint8_t b, uint8_t a) {
  if (covers != nullptr) {
    portable::CompSrcOverHspanRGBA(dst, covers, count, r, g, b, a);
    return;
  }
  if (a == 0) return;
  srcOverUncovered(dst, count, r, g, b, a);
}

ORVANE_SSE41 void copyMaskSse41(uint8_t* dst, const uint8_t* src, int count) {
  if (count > 128) {
    std::memmove(dst, src, static_cast<size_t>(count));
    return;
  }
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
  }
  for (; i < count; ++i) dst[i] = src[i];
}

ORVANE_SSE41 void grayFromRgbSse41(uint8_t* dst, const uint8_t* src, int count) {
  // Gathers R, G and B of four 3-byte pixels into 16-bit lanes.
  const __m128i maskR = _mm_setr_epi8(0, -1, 3, -1, 6, -1, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i maskG = _mm_setr_epi8(1, -1, 4, -1, 7, -1, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i maskB = _mm_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i wr = _mm_set1_epi16(77), wg = _mm_set1_epi16(150), wb = _mm_set1_epi16(29);
  int i = 0;
  // Each step loads 16 bytes, so it needs two pixels beyond the four it converts.
  for (; i + 6 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i));
    __m128i sum = _mm_mullo_epi16(_mm_shuffle_epi8(s, maskR), wr);
    sum = _mm_add_epi16(sum, _mm_mullo_epi16(_mm_shuffle_epi8(s, maskG), wg));
    sum = _mm_add_epi16(sum, _mm_mullo_epi16(_mm_shuffle_epi8(s, maskB), wb));
    const __m128i v = _mm_packus_epi16(_mm_srli_epi16(sum, 8), _mm_setzero_si128());
    const int32_t out = _mm_cvtsi128_si32(v);
    std::memcpy(dst + i, &out, 4);
  }
  for (; i < count; ++i) dst[i] = portable::Gray(src + 3 * i);
}

}  // namespace

void Sse41BlendLineStraight(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, unsigned alpha,
                            int count) {
  blendLineStraight(dst, r, g, b, alpha, count);
}

const KernelTable& Sse41Kernels() {
  static const KernelTable table = {
      "sse41",
      Sse2Fill,
      copyMaskSse41,
      grayFromRgbSse41,
      blendSolidHspanSse41,
      blendHlineSse41,
      blendColorHspanSse41,
      premultiplySse41,
      portable::DemultiplyRGBA,
      compSrcOverSse41,
      blendPlainSse41,
      blendHlinePlainSse41,
  };
  return table;
}

}  // namespace orvane::render
