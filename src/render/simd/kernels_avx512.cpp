// The "avx512" table: the AVX2 table with the straight-alpha (plain) run blended sixteen pixels
// at a time with AVX-512BW, the anti-aliased ends of a run through masked loads and stores.
// Every function that uses AVX-512 carries the target attribute, so this file builds without
// processor flags; the table is only chosen on processors with AVX-512BW and AVX-512VL. The
// arithmetic is that of the AVX2 plain run (see kernels_avx2.cpp) on twice the lanes.
// GCC 12's AVX-512 headers fill the unused source of their masked builtins with a deliberately
// undefined vector, which -Wmaybe-uninitialized reports wherever such an intrinsic is inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "render/simd/kernel_table.h"

#define ORVANE_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))
#define ORVANE_INLINE inline __attribute__((always_inline))

namespace orvane::render {
namespace {

constexpr int8_t z = -128;  // a shuffle index that clears the byte

// Shuffle controls, the same in each 128-bit lane. In the widened layout lo holds pixels 0 and 1
// of each group of four and hi pixels 2 and 3, four 16-bit lanes per pixel.
alignas(16) constexpr int8_t kAlphaLo[16] = {3, z, 3, z, 3, z, z, z, 7, z, 7, z, 7, z, z, z};
alignas(16) constexpr int8_t kAlphaHi[16] = {11, z, 11, z, 11, z, z, z, 15, z, 15, z, 15, z, z, z};
alignas(16) constexpr int8_t kWordLowLo[16] = {0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5};
alignas(16) constexpr int8_t kWordHighLo[16] = {2, 3, 2, 3, 2, 3, 2, 3, 6, 7, 6, 7, 6, 7, 6, 7};
alignas(16) constexpr int8_t kWordLowHi[16] = {8,  9,  8,  9,  8,  9,  8,  9,
                                               12, 13, 12, 13, 12, 13, 12, 13};
alignas(16) constexpr int8_t kWordHighHi[16] = {10, 11, 10, 11, 10, 11, 10, 11,
                                                14, 15, 14, 15, 14, 15, 14, 15};
// The covers' alphas (sixteen bytes, one per pixel) over the lanes of their pixels: lane k of the
// vector takes pixels 4k, 4k + 1 (lo) or 4k + 2, 4k + 3 (hi).
alignas(64) constexpr int8_t kSpreadLo[64] = {
    0, z, 0, z, 0,  z, 0,  z, 1,  z, 1,  z, 1,  z, 1,  z, 4,  z, 4,  z, 4, z,
    4, z, 5, z, 5,  z, 5,  z, 5,  z, 8,  z, 8,  z, 8,  z, 8,  z, 9,  z, 9, z,
    9, z, 9, z, 12, z, 12, z, 12, z, 12, z, 13, z, 13, z, 13, z, 13, z};
alignas(64) constexpr int8_t kSpreadHi[64] = {
    2,  z, 2,  z, 2,  z, 2,  z, 3,  z, 3,  z, 3,  z, 3,  z, 6,  z, 6,  z, 6,  z,
    6,  z, 7,  z, 7,  z, 7,  z, 7,  z, 10, z, 10, z, 10, z, 10, z, 11, z, 11, z,
    11, z, 11, z, 14, z, 14, z, 14, z, 14, z, 15, z, 15, z, 15, z, 15, z};

// The alpha lanes (every fourth 16-bit lane).
constexpr __mmask32 kAlphaLanes = 0x88888888u;

ORVANE_AVX512 ORVANE_INLINE __m512i lanes4(const int8_t* control) {
  return _mm512_broadcast_i32x4(_mm_load_si128(reinterpret_cast<const __m128i*>(control)));
}

// Whether all sixteen pixels of d have alpha 255.
ORVANE_AVX512 ORVANE_INLINE bool opaque16(__m512i d) {
  return _mm512_cmpge_epu32_mask(d, _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u))) == 0xFFFF;
}

// round((p (255 - alpha) + q alpha) / 255) == Lerp(p, q, alpha) from ia = 255 - alpha and
// qa = q x alpha + 128.
ORVANE_AVX512 ORVANE_INLINE __m512i lerpWeighted(__m512i p, __m512i ia, __m512i qa) {
  const __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(p, ia), qa);
  return _mm512_srli_epi16(_mm512_add_epi16(t, _mm512_srli_epi16(t, 8)), 8);
}

// Multiply (a x b / 255, rounded).
ORVANE_AVX512 ORVANE_INLINE __m512i mul255(__m512i a, __m512i b) {
  const __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(a, b), _mm512_set1_epi16(128));
  return _mm512_srli_epi16(_mm512_add_epi16(t, _mm512_srli_epi16(t, 8)), 8);
}

// Weights of lerpWeighted in the lo and hi layouts.
struct Weights {
  __m512i iaLo, qaLo, iaHi, qaHi;
};

ORVANE_AVX512 ORVANE_INLINE __m512i lerpOpaque16(__m512i d, const Weights& w) {
  const __m512i zero = _mm512_setzero_si512();
  return _mm512_packus_epi16(lerpWeighted(_mm512_unpacklo_epi8(d, zero), w.iaLo, w.qaLo),
                             lerpWeighted(_mm512_unpackhi_epi8(d, zero), w.iaHi, w.qaHi));
}

// Premultiply, lerp, demultiply (with the demultiply words of the AVX2 run: 255 x 2^16 / A
// rounded up, from one single-precision division) for sixteen pixels, not all opaque. Pixels
// whose alpha is 0 come out as the blend gives them, not kept.
ORVANE_AVX512 ORVANE_INLINE __m512i blendGeneral16(__m512i d, const Weights& w) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i alphaLanes = _mm512_maskz_set1_epi16(kAlphaLanes, 255);
  const __m512i daLo = _mm512_or_si512(_mm512_shuffle_epi8(d, lanes4(kAlphaLo)), alphaLanes);
  const __m512i daHi = _mm512_or_si512(_mm512_shuffle_epi8(d, lanes4(kAlphaHi)), alphaLanes);
  const __m512i lo = lerpWeighted(mul255(_mm512_unpacklo_epi8(d, zero), daLo), w.iaLo, w.qaLo);
  const __m512i hi = lerpWeighted(mul255(_mm512_unpackhi_epi8(d, zero), daHi), w.iaHi, w.qaHi);
  const __m512i alphas = _mm512_srli_epi32(_mm512_packus_epi16(lo, hi), 24);
  const __m512i words = _mm512_cvt_roundps_epi32(
      _mm512_div_ps(_mm512_set1_ps(255.0f * 65536.0f), _mm512_cvtepi32_ps(alphas)),
      _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
  const __m512i outLo =
      _mm512_add_epi16(_mm512_mullo_epi16(lo, _mm512_shuffle_epi8(words, lanes4(kWordHighLo))),
                       _mm512_mulhi_epu16(lo, _mm512_shuffle_epi8(words, lanes4(kWordLowLo))));
  const __m512i outHi =
      _mm512_add_epi16(_mm512_mullo_epi16(hi, _mm512_shuffle_epi8(words, lanes4(kWordHighHi))),
                       _mm512_mulhi_epu16(hi, _mm512_shuffle_epi8(words, lanes4(kWordLowHi))));
  // The alpha lanes keep the blended alpha.
  return _mm512_packus_epi16(_mm512_mask_blend_epi16(kAlphaLanes, outLo, lo),
                             _mm512_mask_blend_epi16(kAlphaLanes, outHi, hi));
}

// One colour's values for every block of its run.
struct Colour {
  __m512i q;  // r, g, b, 255 in 16-bit lanes
  __m256i a;  // its alpha in sixteen 16-bit lanes
  __m512i fill;
  Weights full;  // the weights for full cover
  bool opaque;
};

ORVANE_AVX512 ORVANE_INLINE Colour makeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Colour k;
  const uint64_t rgba = r | (uint64_t{g} << 16) | (uint64_t{b} << 32) | (uint64_t{255} << 48);
  k.q = _mm512_set1_epi64(static_cast<int64_t>(rgba));
  k.a = _mm256_set1_epi16(a);
  k.fill = _mm512_set1_epi32(static_cast<int32_t>(r | (g << 8) | (b << 16) | (255u << 24)));
  const __m512i alpha = _mm512_set1_epi16(a);
  const __m512i ia = _mm512_sub_epi16(_mm512_set1_epi16(255), alpha);
  const __m512i qa = _mm512_add_epi16(_mm512_mullo_epi16(k.q, alpha), _mm512_set1_epi16(128));
  k.full = Weights{ia, qa, ia, qa};
  k.opaque = a == 255;
  return k;
}

// The weights for the covers c (one byte per pixel) and the pixels' alphas as bytes.
ORVANE_AVX512 ORVANE_INLINE Weights mixedWeights(__m128i c, const Colour& k, __m128i* alphaBytes) {
  if (k.opaque) {
    *alphaBytes = c;  // Multiply(cover, 255) == cover
  } else {
    const __m256i t =
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(c), k.a), _mm256_set1_epi16(128));
    *alphaBytes =
        _mm256_cvtepi16_epi8(_mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8));
  }
  const __m512i bytes = _mm512_broadcast_i32x4(*alphaBytes);
  const __m512i spreadLo =
      _mm512_shuffle_epi8(bytes, _mm512_load_si512(reinterpret_cast<const void*>(kSpreadLo)));
  const __m512i spreadHi =
      _mm512_shuffle_epi8(bytes, _mm512_load_si512(reinterpret_cast<const void*>(kSpreadHi)));
  const __m512i full255 = _mm512_set1_epi16(255);
  const __m512i round = _mm512_set1_epi16(128);
  return Weights{_mm512_sub_epi16(full255, spreadLo),
                 _mm512_add_epi16(_mm512_mullo_epi16(k.q, spreadLo), round),
                 _mm512_sub_epi16(full255, spreadHi),
                 _mm512_add_epi16(_mm512_mullo_epi16(k.q, spreadHi), round)};
}

// Sixteen pixels d blended with the covers c; full tells that every cover is 255, and c is not
// all 0.
ORVANE_AVX512 ORVANE_INLINE __m512i blend16(__m512i d, __m128i c, bool full, const Colour& k) {
  if (full) {
    if (k.opaque) return k.fill;
    return opaque16(d) ? lerpOpaque16(d, k.full) : blendGeneral16(d, k.full);
  }
  __m128i alphaBytes;
  const Weights w = mixedWeights(c, k, &alphaBytes);
  if (opaque16(d)) return lerpOpaque16(d, w);
  // Pixels whose alpha is 0 keep their bytes.
  const __mmask16 keep = _mm_cmpeq_epi8_mask(alphaBytes, _mm_setzero_si128());
  return _mm512_mask_blend_epi32(keep, blendGeneral16(d, w), d);
}

ORVANE_AVX512 void blendPlainAvx512(uint8_t* dst, const uint8_t* covers, int count, uint8_t r,
                                    uint8_t g, uint8_t b, uint8_t a) {
  if (a == 0) return;
  const Colour k = makeColour(r, g, b, a);
  const __m128i ones = _mm_set1_epi8(-1);
  // The last block of translucent pixels that were all one and the same, with its covers and
  // result: flat areas under a fill repeat such blocks, which then cost one compare each.
  bool memoValid = false;
  uint32_t memoPixel = 0;
  __m128i memoCovers = _mm_setzero_si128();
  __m512i memoOut = _mm512_setzero_si512();
  int i = 0;
  while (i + 16 <= count) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(covers + i));
    const __mmask16 fullMask = _mm_cmpeq_epi8_mask(c, ones);
    auto* p = dst + 4 * i;
    if (fullMask == 0xFFFF && k.opaque) {
      // A fully covered opaque stretch is stored without reading the pixels, 64 covers tested
      // at a time while they stay full.
      _mm512_storeu_si512(p, k.fill);
      i += 16;
      while (i + 64 <= count && _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(covers + i),
                                                       _mm512_set1_epi8(-1)) == ~__mmask64{0}) {
        uint8_t* s = dst + 4 * i;
        _mm512_storeu_si512(s, k.fill);
        _mm512_storeu_si512(s + 64, k.fill);
        _mm512_storeu_si512(s + 128, k.fill);
        _mm512_storeu_si512(s + 192, k.fill);
        i += 64;
      }
      continue;
    }
    if (_mm_test_all_zeros(c, c)) {
      i += 16;
      continue;
    }
    const __m512i d = _mm512_loadu_si512(p);
    if (opaque16(d)) {
      _mm512_storeu_si512(p,
                          fullMask == 0xFFFF ? lerpOpaque16(d, k.full) : blend16(d, c, false, k));
      i += 16;
      continue;
    }
    const auto p0 = static_cast<uint32_t>(_mm512_cvtsi512_si32(d));
    const bool uniform =
        _mm512_cmpeq_epi32_mask(d, _mm512_set1_epi32(static_cast<int32_t>(p0))) == 0xFFFF;
    if (uniform && memoValid && memoPixel == p0 && _mm_cmpeq_epi8_mask(c, memoCovers) == 0xFFFF) {
      _mm512_storeu_si512(p, memoOut);
      i += 16;
      continue;
    }
    const __m512i out = blend16(d, c, fullMask == 0xFFFF, k);
    if (uniform) {
      memoValid = true;
      memoPixel = p0;
      memoCovers = c;
      memoOut = out;
    }
    _mm512_storeu_si512(p, out);
    i += 16;
  }
  if (i < count) {
    // The last pixels of a span are usually its anti-aliased edge: one masked block whose
    // missing covers are 0, reading and writing only the pixels that exist.
    const auto mask = static_cast<__mmask16>((1u << (count - i)) - 1);
    const __m128i c = _mm_maskz_loadu_epi8(mask, covers + i);
    if (_mm_test_all_zeros(c, c)) return;
    auto* p = dst + 4 * i;
    // The missing pixels are read as opaque, so that a block of opaque pixels takes the lerp;
    // they are not stored.
    const __m512i d = _mm512_mask_loadu_epi32(_mm512_set1_epi32(-1), mask, p);
    _mm512_mask_storeu_epi32(p, mask, blend16(d, c, false, k));
  }
}

}  // namespace

const KernelTable& Avx512Kernels() {
  static const KernelTable table = [] {
    KernelTable t = Avx2Kernels();
    t.name = "avx512";
    t.blendSolidHspanPlainRGBA = blendPlainAvx512;
    return t;
  }();
  return table;
}

}  // namespace orvane::render
