// The "avx2" table: AVX2 fills, solid runs, straight-alpha (plain) runs, mask copies and grey
// conversion; lines, colour runs, premultiplication and source-over come from the SSE4.1 tier.
// Every function that uses AVX2 carries the target attribute, so this file builds without processor
// flags; the table is only chosen on processors with AVX2. Arithmetic as in the SSE4.1 tier.
#include <immintrin.h>

#include <cstring>

#include "render/simd/kernel_table.h"
#include "render/simd/portable_rules.h"
#include "render/simd/shared_kernels.h"

#define ORVANE_AVX2 __attribute__((target("avx2")))
#define ORVANE_INLINE inline __attribute__((always_inline))

namespace orvane::render {
namespace {

ORVANE_AVX2 inline __m128i mul16x8(__m128i a, __m128i b) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

ORVANE_AVX2 inline __m256i mul16x16(__m256i a, __m256i b) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

ORVANE_AVX2 inline __m256i lerp16x16(__m256i p, __m256i q, __m256i alpha) {
  const __m256i d = _mm256_sub_epi16(q, p);
  return _mm256_add_epi16(p, _mm256_sign_epi16(mul16x16(_mm256_abs_epi16(d), alpha), d));
}

// Lerps the four pixels at dst toward q by the per-channel alphas.
ORVANE_AVX2 inline void lerp4(uint8_t* dst, __m256i q, __m256i alpha) {
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  const __m256i r = lerp16x16(_mm256_cvtepu8_epi16(d), q, alpha);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                   _mm_packus_epi16(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1)));
}

ORVANE_AVX2 void fillAvx2(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int count) {
  const uint8_t px[4] = {r, g, b, a};
  int32_t word;
  std::memcpy(&word, px, 4);
  const __m256i v = _mm256_set1_epi32(word);
  int i = 0;
  for (; i + 8 <= count; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i), v);
  for (; i < count; ++i) std::memcpy(dst + 4 * i, px, 4);
}

ORVANE_AVX2 void blendSolidStraight(uint8_t* dst, const uint8_t* covers, int count, uint8_t r,
                                    uint8_t g, uint8_t b, uint8_t a) {
  const __m256i q = _mm256_setr_epi16(r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255);
  const __m128i av = _mm_set1_epi16(a);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i cv =
        _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(covers + i)));
    const __m128i alpha = mul16x8(cv, av);
    // Each pixel's alpha over its four channels: pixels 0-3, then 4-7.
    const __m128i x0 = _mm_unpacklo_epi16(alpha, alpha);
    const __m128i x1 = _mm_unpackhi_epi16(alpha, alpha);
    const __m256i a0 = _mm256_set_m128i(_mm_unpackhi_epi32(x0, x0), _mm_unpacklo_epi32(x0, x0));
    const __m256i a1 = _mm256_set_m128i(_mm_unpackhi_epi32(x1, x1), _mm_unpacklo_epi32(x1, x1));
    lerp4(dst + 4 * i, q, a0);
    lerp4(dst + 4 * i + 16, q, a1);
  }
  for (; i < count; ++i) portable::BlendSolidPixel(dst + 4 * i, covers[i], r, g, b, a, false);
}

// Whether all eight pixels of d have alpha 255.
ORVANE_AVX2 ORVANE_INLINE bool opaque8(__m256i d) {
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  return _mm256_movemask_ps(_mm256_castsi256_ps(
             _mm256_cmpeq_epi32(_mm256_and_si256(d, alphaBits), alphaBits))) == 0xFF;
}

// Eight pixels are worked on in 16-bit lanes widened within each 128-bit lane: lo holds pixels
// 0, 1 | 4, 5 and hi pixels 2, 3 | 6, 7, so the pack at the end restores the order without a
// permute. A colour is lerped toward q with ia = 255 - alpha and qa = q x alpha + 128 in the
// same layout: round((p (255 - alpha) + q alpha) / 255) is Lerp(p, q, alpha), as no quotient by
// 255 is a half, and the sums stay below 2^16.
ORVANE_AVX2 ORVANE_INLINE __m256i lerpWeighted(__m256i p, __m256i ia, __m256i qa) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(p, ia), qa);
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Multiply (a x b / 255, rounded) in 16-bit lanes.
ORVANE_AVX2 ORVANE_INLINE __m256i mul255(__m256i a, __m256i b) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Opaque pixels: premultiplying and demultiplying change nothing and the alpha stays 255, so
// the blend is the lerp alone (alpha 0 keeps the pixel).
ORVANE_AVX2 ORVANE_INLINE __m256i lerpOpaque8(__m256i d, __m256i iaLo, __m256i qaLo, __m256i iaHi,
                                              __m256i qaHi) {
  const __m256i zero = _mm256_setzero_si256();
  return _mm256_packus_epi16(lerpWeighted(_mm256_unpacklo_epi8(d, zero), iaLo, qaLo),
                             lerpWeighted(_mm256_unpackhi_epi8(d, zero), iaHi, qaHi));
}

// The demultiply word of alpha A = 1 ... 255: 255 x 2^16 / A rounded up. With hi and lo its
// upper and lower 16 bits, v x hi + (v x lo >> 16) == floor(v x word / 2^16) == floor(255 v / A)
// for every v <= A (the error v / 2^16 stays below the 1/A a quotient needs to reach the next
// integer): the plain blender's demultiply with two 16-bit multiplies. A blended colour never
// exceeds the blended alpha, as both are lerps of a premultiplied colour <= the pixel's alpha
// and of the colour <= 255 toward 255. The words come from one single-precision division and
// rounding up, which gives the exact word for each of the 255 alphas (A = 0 gives garbage, for
// pixels that are kept anyway).
ORVANE_AVX2 ORVANE_INLINE __m256i demultiplyWords(__m256i alphas) {
  const __m256 q = _mm256_div_ps(_mm256_set1_ps(255.0f * 65536.0f), _mm256_cvtepi32_ps(alphas));
  return _mm256_cvtps_epi32(_mm256_round_ps(q, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC));
}

// Eight pixels d, not all opaque, blended with the weights of lerpWeighted: premultiplied by
// their alphas, lerped, demultiplied by the blended alphas. Pixels whose alpha is 0 come out
// as the blend gives them, not kept.
ORVANE_AVX2 ORVANE_INLINE __m256i blendPlainGeneral8(__m256i d, __m256i iaLo, __m256i qaLo,
                                                     __m256i iaHi, __m256i qaHi) {
  const __m256i zero = _mm256_setzero_si256();
  const int8_t z = -128;
  // Each pixel's alpha over its colour lanes and 255 in its alpha lane, which thus keeps the
  // alpha through the premultiply.
  const __m256i alphaLanes =
      _mm256_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255);
  const __m256i daLo = _mm256_or_si256(
      _mm256_shuffle_epi8(d, _mm256_setr_epi8(3, z, 3, z, 3, z, z, z, 7, z, 7, z, 7, z, z, z, 3, z,
                                              3, z, 3, z, z, z, 7, z, 7, z, 7, z, z, z)),
      alphaLanes);
  const __m256i daHi =
      _mm256_or_si256(_mm256_shuffle_epi8(d, _mm256_setr_epi8(11, z, 11, z, 11, z, z, z, 15, z, 15,
                                                              z, 15, z, z, z, 11, z, 11, z, 11, z,
                                                              z, z, 15, z, 15, z, 15, z, z, z)),
                      alphaLanes);
  const __m256i lo = lerpWeighted(mul255(_mm256_unpacklo_epi8(d, zero), daLo), iaLo, qaLo);
  const __m256i hi = lerpWeighted(mul255(_mm256_unpackhi_epi8(d, zero), daHi), iaHi, qaHi);
  // The demultiply words of the eight blended alphas, spread over their pixels' lanes.
  const __m256i words = demultiplyWords(_mm256_srli_epi32(_mm256_packus_epi16(lo, hi), 24));
  const __m256i wLoLo =
      _mm256_shuffle_epi8(words, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0,
                                                  1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5));
  const __m256i wHiLo =
      _mm256_shuffle_epi8(words, _mm256_setr_epi8(2, 3, 2, 3, 2, 3, 2, 3, 6, 7, 6, 7, 6, 7, 6, 7, 2,
                                                  3, 2, 3, 2, 3, 2, 3, 6, 7, 6, 7, 6, 7, 6, 7));
  const __m256i wLoHi = _mm256_shuffle_epi8(
      words, _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9, 8,
                              9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
  const __m256i wHiHi = _mm256_shuffle_epi8(
      words, _mm256_setr_epi8(10, 11, 10, 11, 10, 11, 10, 11, 14, 15, 14, 15, 14, 15, 14, 15, 10,
                              11, 10, 11, 10, 11, 10, 11, 14, 15, 14, 15, 14, 15, 14, 15));
  // The alpha lanes keep the blended alpha.
  const __m256i outLo = _mm256_blend_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(lo, wHiLo), _mm256_mulhi_epu16(lo, wLoLo)), lo, 0x88);
  const __m256i outHi = _mm256_blend_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(hi, wHiHi), _mm256_mulhi_epu16(hi, wLoHi)), hi, 0x88);
  return _mm256_packus_epi16(outLo, outHi);
}

// What a run of one colour needs for every block: its alpha, the opaque pixel, and the weights
// of lerpWeighted for full cover.
struct PlainColour {
  __m256i q;  // r, g, b, 255 in 16-bit lanes
  __m128i av;
  __m256i fill;
  __m256i ia;
  __m256i qa;
  bool opaque;
};

ORVANE_AVX2 ORVANE_INLINE PlainColour plainColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  PlainColour k;
  k.q = _mm256_setr_epi16(r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255);
  k.av = _mm_set1_epi16(a);
  const uint8_t px[4] = {r, g, b, 255};
  int32_t word;
  std::memcpy(&word, px, 4);
  k.fill = _mm256_set1_epi32(word);
  const __m256i alpha = _mm256_set1_epi16(a);
  k.ia = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
  k.qa = _mm256_add_epi16(_mm256_mullo_epi16(k.q, alpha), _mm256_set1_epi16(128));
  k.opaque = a == 255;
  return k;
}

// The weights of lerpWeighted for the covers c8 (one byte each, pixel 0 lowest), and the
// pixels' alphas as bytes.
struct MixedWeights {
  __m256i iaLo, qaLo, iaHi, qaHi;
  __m128i alphaBytes;
};

ORVANE_AVX2 ORVANE_INLINE MixedWeights mixedWeights(uint64_t c8, const PlainColour& k) {
  const __m128i alpha =
      mul16x8(_mm_cvtepu8_epi16(_mm_cvtsi64_si128(static_cast<int64_t>(c8))), k.av);
  MixedWeights w;
  w.alphaBytes = _mm_packus_epi16(alpha, alpha);
  // Each pixel's alpha over its four lanes in the lo and hi layouts.
  const __m256i bytes = _mm256_broadcastq_epi64(w.alphaBytes);
  const int8_t z = -128;
  const __m256i spreadLo =
      _mm256_shuffle_epi8(bytes, _mm256_setr_epi8(0, z, 0, z, 0, z, 0, z, 1, z, 1, z, 1, z, 1, z, 4,
                                                  z, 4, z, 4, z, 4, z, 5, z, 5, z, 5, z, 5, z));
  const __m256i spreadHi =
      _mm256_shuffle_epi8(bytes, _mm256_setr_epi8(2, z, 2, z, 2, z, 2, z, 3, z, 3, z, 3, z, 3, z, 6,
                                                  z, 6, z, 6, z, 6, z, 7, z, 7, z, 7, z, 7, z));
  const __m256i full255 = _mm256_set1_epi16(255);
  const __m256i round = _mm256_set1_epi16(128);
  w.iaLo = _mm256_sub_epi16(full255, spreadLo);
  w.qaLo = _mm256_add_epi16(_mm256_mullo_epi16(k.q, spreadLo), round);
  w.iaHi = _mm256_sub_epi16(full255, spreadHi);
  w.qaHi = _mm256_add_epi16(_mm256_mullo_epi16(k.q, spreadHi), round);
  return w;
}

// Eight opaque pixels d blended with the covers c8 (not all 0).
ORVANE_AVX2 ORVANE_INLINE __m256i blendOpaque8(__m256i d, uint64_t c8, const PlainColour& k) {
  if (c8 == ~uint64_t{0}) return k.opaque ? k.fill : lerpOpaque8(d, k.ia, k.qa, k.ia, k.qa);
  const MixedWeights w = mixedWeights(c8, k);
  return lerpOpaque8(d, w.iaLo, w.qaLo, w.iaHi, w.qaHi);
}

// Eight pixels d, not all opaque, blended with the covers c8 (not all 0).
ORVANE_AVX2 ORVANE_INLINE __m256i blendTranslucent8(__m256i d, uint64_t c8, const PlainColour& k) {
  if (c8 == ~uint64_t{0}) {
    if (k.opaque) return k.fill;
    // Alpha a != 0 everywhere: no pixel is kept.
    return blendPlainGeneral8(d, k.ia, k.qa, k.ia, k.qa);
  }
  const MixedWeights w = mixedWeights(c8, k);
  // Pixels whose alpha is 0 keep their bytes.
  const __m256i keep =
      _mm256_cmpeq_epi32(_mm256_cvtepu8_epi32(w.alphaBytes), _mm256_setzero_si256());
  return _mm256_blendv_epi8(blendPlainGeneral8(d, w.iaLo, w.qaLo, w.iaHi, w.qaHi), d, keep);
}

// Eight pixels d blended with the covers c8.
ORVANE_AVX2 ORVANE_INLINE __m256i blendPlain8(__m256i d, uint64_t c8, const PlainColour& k) {
  if (c8 == 0) return d;
  return opaque8(d) ? blendOpaque8(d, c8, k) : blendTranslucent8(d, c8, k);
}

// The last block whose eight pixels were one and the same, with its covers and its result:
// flat-coloured areas under a fill repeat such blocks, which then cost one compare each.
struct UniformMemo {
  bool valid = false;
  uint64_t covers = 0;
  uint32_t pixel = 0;
  __m256i out{};
};

// Whether the eight pixels of d are all the first one (given as p0).
ORVANE_AVX2 ORVANE_INLINE bool uniform8(__m256i d, uint32_t p0) {
  return _mm256_movemask_epi8(_mm256_cmpeq_epi32(d, _mm256_set1_epi32(static_cast<int32_t>(p0)))) ==
         -1;
}

ORVANE_AVX2 void blendPlainAvx2(uint8_t* dst, const uint8_t* covers, int count, uint8_t r,
                                uint8_t g, uint8_t b, uint8_t a) {
  if (a == 0) return;
  const PlainColour k = plainColour(r, g, b, a);
  const __m256i fill = k.fill;
  const __m256i full = _mm256_set1_epi8(-1);
  UniformMemo memo;
  int i = 0;
  while (i + 8 <= count) {
    uint64_t c8;
    std::memcpy(&c8, covers + i, 8);
    auto* p = reinterpret_cast<__m256i*>(dst + 4 * i);
    if (c8 == 0) {
      i += 8;
      continue;
    }
    if (c8 == ~uint64_t{0} && a == 255) {
      // A fully covered opaque stretch is stored without reading the pixels, 32 covers tested
      // at a time while they stay full.
      _mm256_storeu_si256(p, fill);
      i += 8;
      while (i + 32 <= count &&
             _mm256_movemask_epi8(_mm256_cmpeq_epi8(
                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(covers + i)), full)) == -1) {
        auto* s = reinterpret_cast<__m256i*>(dst + 4 * i);
        _mm256_storeu_si256(s, fill);
        _mm256_storeu_si256(s + 1, fill);
        _mm256_storeu_si256(s + 2, fill);
        _mm256_storeu_si256(s + 3, fill);
        i += 32;
      }
      continue;
    }
    const __m256i d = _mm256_loadu_si256(p);
    if (opaque8(d)) {
      // Opaque pixels take the cheap lerp; only translucent ones are worth remembering.
      _mm256_storeu_si256(p, blendOpaque8(d, c8, k));
      i += 8;
      continue;
    }
    const auto p0 = static_cast<uint32_t>(_mm256_cvtsi256_si32(d));
    const bool uniform = uniform8(d, p0);
    if (uniform && memo.valid && memo.covers == c8 && memo.pixel == p0) {
      _mm256_storeu_si256(p, memo.out);
      i += 8;
      continue;
    }
    const __m256i out = blendTranslucent8(d, c8, k);
    if (uniform) memo = UniformMemo{true, c8, p0, out};
    _mm256_storeu_si256(p, out);
    i += 8;
  }
  if (i < count) {
    // The last pixels of a span are usually its anti-aliased edge: blend them as one block
    // whose missing covers are 0, reading and writing only the pixels that exist.
    const int rest = count - i;
    uint64_t c8 = 0;
    for (int k = 0; k < rest; ++k) c8 |= static_cast<uint64_t>(covers[i + k]) << (8 * k);
    if (c8 == 0) return;
    const __m256i mask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    auto* p = reinterpret_cast<int*>(dst + 4 * i);
    // The missing pixels are read as opaque, so that a block of opaque pixels takes the lerp;
    // they are not stored.
    const __m256i missingOpaque =
        _mm256_andnot_si256(mask, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
    _mm256_maskstore_epi32(
        p, mask,
        blendPlain8(_mm256_or_si256(_mm256_maskload_epi32(p, mask), missingOpaque), c8, k));
  }
}

// One cover for the whole run: the alpha is spread once, fully covered opaque runs are stored.
ORVANE_AVX2 void blendHlinePlainAvx2(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                     uint8_t cover, int count) {
  if (a == 0 || cover == 0) return;
  if (a == 255 && cover == 255) {
    fillAvx2(dst, r, g, b, 255, count);
    return;
  }
  const unsigned alpha = Multiply(a, cover);
  if (alpha == 0) return;
  // Full cover of a colour with alpha Multiply(a, cover).
  const PlainColour k = plainColour(r, g, b, static_cast<uint8_t>(alpha));
  constexpr uint64_t kFull = ~uint64_t{0};
  UniformMemo memo;
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    auto* p = reinterpret_cast<__m256i*>(dst + 4 * i);
    const __m256i d = _mm256_loadu_si256(p);
    const auto p0 = static_cast<uint32_t>(_mm256_cvtsi256_si32(d));
    const bool uniform = uniform8(d, p0);
    if (uniform && memo.valid && memo.pixel == p0) {
      _mm256_storeu_si256(p, memo.out);
      continue;
    }
    const __m256i out = blendPlain8(d, kFull, k);
    if (uniform) memo = UniformMemo{true, 0, p0, out};
    _mm256_storeu_si256(p, out);
  }
  if (i < count) {
    const __m256i mask =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    auto* p = reinterpret_cast<int*>(dst + 4 * i);
    _mm256_maskstore_epi32(p, mask, blendPlain8(_mm256_maskload_epi32(p, mask), kFull, k));
  }
}

void blendSolidHspanAvx2(uint8_t* dst, const uint8_t* covers, int count, uint8_t r, uint8_t g,
                         uint8_t b, uint8_t a, bool premulSrc) {
  if (premulSrc) {
    portable::BlendSolidHspanRGBA(dst, covers, count, r, g, b, a, true);
    return;
  }
  if (a == 0) return;
  blendSolidStraight(dst, covers, count, r, g, b, a);
}

void blendHlineAvx2(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                    int count, bool premulSrc) {
  if (premulSrc) {
    portable::BlendHlineRGBA(dst, r, g, b, a, cover, count, true);
    return;
  }
  const unsigned alpha = Multiply(a, cover);
  if (alpha == 0) return;
  if (alpha == 255) {
    fillAvx2(dst, r, g, b, a, count);
    return;
  }
  Sse41BlendLineStraight(dst, r, g, b, alpha, count);
}

// Premultiplied colour runs: blocks of eight opaque colours at full cover are copied, every
// other block goes through the SSE4.1 run, which blends each pixel on its own.
ORVANE_AVX2 void blendColorHspanAvx2(uint8_t* dst, const uint8_t* srcColors, const uint8_t* covers,
                                     int count, bool premulSrc) {
  const auto sse41 = Sse41Kernels().blendColorHspanRGBA;
  if (!premulSrc) {
    sse41(dst, srcColors, covers, count, premulSrc);
    return;
  }
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(srcColors + 4 * i));
    uint64_t c8 = ~uint64_t{0};
    if (covers != nullptr) std::memcpy(&c8, covers + i, 8);
    if (c8 == ~uint64_t{0} &&
        _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaBits), alphaBits)) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * i), s);
      continue;
    }
    sse41(dst + 4 * i, srcColors + 4 * i, covers != nullptr ? covers + i : nullptr, 8, true);
  }
  if (i < count) {
    sse41(dst + 4 * i, srcColors + 4 * i, covers != nullptr ? covers + i : nullptr, count - i,
          true);
  }
}

ORVANE_AVX2 void copyMaskAvx2(uint8_t* dst, const uint8_t* src, int count) {
  if (count > 128) {
    std::memmove(dst, src, static_cast<size_t>(count));
    return;
  }
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
  }
  for (; i < count; ++i) dst[i] = src[i];
}

ORVANE_AVX2 void grayFromRgbAvx2(uint8_t* dst, const uint8_t* src, int count) {
  // Each 128-bit lane gathers R, G and B of four 3-byte pixels into 16-bit lanes.
  const __m256i maskR =
      _mm256_setr_epi8(0, -1, 3, -1, 6, -1, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1, 3, -1, 6,
                       -1, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i maskG =
      _mm256_setr_epi8(1, -1, 4, -1, 7, -1, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, -1, 4, -1, 7,
                       -1, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i maskB =
      _mm256_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, -1, 5, -1, 8,
                       -1, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i wr = _mm256_set1_epi16(77), wg = _mm256_set1_epi16(150), wb = _mm256_set1_epi16(29);
  int i = 0;
  // The upper load reads 16 bytes from pixel i + 4: it needs two pixels beyond the eight.
  for (; i + 10 <= count; i += 8) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i + 12));
    const __m256i s = _mm256_set_m128i(hi, lo);
    __m256i sum = _mm256_mullo_epi16(_mm256_shuffle_epi8(s, maskR), wr);
    sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(_mm256_shuffle_epi8(s, maskG), wg));
    sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(_mm256_shuffle_epi8(s, maskB), wb));
    const __m256i v = _mm256_packus_epi16(_mm256_srli_epi16(sum, 8), _mm256_setzero_si256());
    const int32_t out0 = _mm_cvtsi128_si32(_mm256_castsi256_si128(v));
    const int32_t out1 = _mm_cvtsi128_si32(_mm256_extracti128_si256(v, 1));
    std::memcpy(dst + i, &out0, 4);
    std::memcpy(dst + i + 4, &out1, 4);
  }
  for (; i < count; ++i) dst[i] = portable::Gray(src + 3 * i);
}

}  // namespace

const KernelTable& Avx2Kernels() {
  static const KernelTable table = {
      "avx2",
      fillAvx2,
      copyMaskAvx2,
      grayFromRgbAvx2,
      blendSolidHspanAvx2,
      blendHlineAvx2,
      blendColorHspanAvx2,
      Sse41Kernels().premultiplyRGBA,
      portable::DemultiplyRGBA,
      Sse41Kernels().compSrcOverHspanRGBA,
      blendPlainAvx2,
      blendHlinePlainAvx2,
  };
  return table;
}

}  // namespace orvane::render
