// The "sse2" table: an SSE2 fill, used for fully covered opaque runs; blending stays portable.
#include <emmintrin.h>

#include <cstring>

#include "render/simd/kernel_table.h"
#include "render/simd/portable_rules.h"
#include "render/simd/shared_kernels.h"

namespace orvane::render {
namespace {

// A straight colour of alpha 255 simply replaces the pixel where the cover is 255, so those
// stretches are filled without reading dst; everything else goes to the portable rule.
void blendSolidHspanSse2(uint8_t* dst, const uint8_t* covers, int count, uint8_t r, uint8_t g,
                         uint8_t b, uint8_t a, bool premulSrc) {
  if (premulSrc || a != 255) {
    portable::BlendSolidHspanRGBA(dst, covers, count, r, g, b, a, premulSrc);
    return;
  }
  // Split the covers into runs of 255, filled, and runs of other values, blended.
  int i = 0;
  while (i < count) {
    // Covers 255, 255, 40, 0 give a two-pixel fill, then one portable call for the other two.
    // Either inner loop moves j at least once, so i advances.
    int j = i;
    if (covers[i] == 255) {
      while (j < count && covers[j] == 255) ++j;
      Sse2Fill(dst + 4 * i, r, g, b, 255, j - i);
    } else {
      while (j < count && covers[j] != 255) ++j;
      portable::BlendSolidHspanRGBA(dst + 4 * i, covers + i, j - i, r, g, b, 255, false);
    }
    i = j;
  }
}

void blendHlineSse2(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                    int count, bool premulSrc) {
  // The rounded product reaches 255 only when cover and a are both 255.
  if (premulSrc || Multiply(cover, a) < 255) {
    portable::BlendHlineRGBA(dst, r, g, b, a, cover, count, premulSrc);
    return;
  }
  Sse2Fill(dst, r, g, b, 255, count);
}

}  // namespace

void Sse2Fill(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int count) {
  const uint8_t px[4] = {r, g, b, a};
  int32_t word;
  std::memcpy(&word, px, 4);
  // The word holds r, g, b, a in memory order. Stores are unaligned, so dst needs no 16-byte
  // alignment; a count of 7 takes one store and three single copies.
  const __m128i v = _mm_set1_epi32(word);
  int i = 0;
  for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), v);
  for (; i < count; ++i) std::memcpy(dst + 4 * i, px, 4);
}

// Apart from its name, differs from the generic table only in the fill and the two solid blends.
const KernelTable& Sse2Kernels() {
  static const KernelTable table = {
      "sse2",
      Sse2Fill,
      portable::CopyMask1U8,
      portable::Rgb24ToGrayU8,
      blendSolidHspanSse2,
      blendHlineSse2,
      portable::BlendColorHspanRGBA,
      portable::PremultiplyRGBA,
      portable::DemultiplyRGBA,
      portable::CompSrcOverHspanRGBA,
      portable::BlendSolidHspanPlainRGBA,
      portable::BlendHlinePlainRGBA,
  };
  return table;
}

}  // namespace orvane::render
