#include "render/span/span_image_filter_rgba.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>

#include "render/simd/kernels.h"
#endif

namespace orvane::render {
namespace {

uint8_t clampChannel(int v, int limit) {
  if (v < 0) return 0;
  return static_cast<uint8_t>(v > limit ? limit : v);
}

// The weighted sum of the diameter x diameter pixels around the subpixel position (xh, yh)
// (pixel centres at multiples of 256). The weight of a pixel at distance d subpixels is the
// table entry of phase (256 - d) mod 256, so each phase uses weights that sum to 16384.
Rgba8 filterAt(imagePixelFormat& source, const ImageFilterLUT& lut, int xh, int yh) {
  const int16_t* weights = lut.WeightArray();
  const int diameter = lut.Diameter();
  const int size = lut.Size();
  const int xl = xh >> kImageSubpixelShift, yl = yh >> kImageSubpixelShift;
  const int fx = xh & kImageSubpixelMask, fy = yh & kImageSubpixelMask;
  auto weightAt = [&](int idx) { return static_cast<int>(weights[idx >= size ? 0 : idx]); };

  int acc[4] = {kImageFilterScale / 2, kImageFilterScale / 2, kImageFilterScale / 2,
                kImageFilterScale / 2};
  const uint8_t* p = source.Span(xl + lut.Start(), yl + lut.Start(), diameter);
  for (int j = 0;;) {
    int wy = weightAt(kImageSubpixelScale - fy + j * kImageSubpixelScale);
    for (int i = 0;;) {
      int w = (wy * weightAt(kImageSubpixelScale - fx + i * kImageSubpixelScale) +
               kImageFilterScale / 2) >>
              kImageFilterShift;
      for (int c = 0; c < 4; ++c) acc[c] += w * p[c];
      if (++i == diameter) break;
      p = source.NextX();
    }
    if (++j == diameter) break;
    p = source.NextY();
  }
  // Negative lobes can overshoot: keep the result a valid premultiplied colour.
  uint8_t a = clampChannel(acc[3] >> kImageFilterShift, 255);
  return Rgba8{clampChannel(acc[0] >> kImageFilterShift, a),
               clampChannel(acc[1] >> kImageFilterShift, a),
               clampChannel(acc[2] >> kImageFilterShift, a), a};
}

#if defined(__SSE2__)
// Horizontal weights per 8-bit fraction fx: 256 - fx for the four channels of the left
// column, fx for those of the right one.
struct HorizontalWeights {
  alignas(16) uint16_t w[256][8];
};

constexpr HorizontalWeights makeHorizontalWeights() {
  HorizontalWeights t{};
  for (int fx = 0; fx < 256; ++fx) {
    for (int lane = 0; lane < 8; ++lane) {
      t.w[fx][lane] = static_cast<uint16_t>(lane < 4 ? 256 - fx : fx);
    }
  }
  return t;
}

constexpr HorizontalWeights kHorizontalWeights = makeHorizontalWeights();
#endif

#define ORVANE_AVX2 __attribute__((target("avx2")))

// The horizontal pass of the row sampler four pixels at a time, at the positions given by
// column (scratch index of the left column) and fraction: the same sums as the 128-bit pass.
ORVANE_AVX2 void horizontalAvx2(const uint16_t* blend, const int32_t* column,
                                const int32_t* fraction, Rgba8* out, size_t n) {
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  auto pair = [&](size_t a) ORVANE_AVX2 {
    const __m256i v = _mm256_set_m128i(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(blend + 4 * column[a + 1])),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(blend + 4 * column[a])));
    const __m256i w = _mm256_set_m128i(
        _mm_load_si128(reinterpret_cast<const __m128i*>(kHorizontalWeights.w[fraction[a + 1]])),
        _mm_load_si128(reinterpret_cast<const __m128i*>(kHorizontalWeights.w[fraction[a]])));
    const __m256i prodLo = _mm256_mullo_epi16(v, w);
    const __m256i prodHi = _mm256_mulhi_epu16(v, w);
    const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_unpacklo_epi16(prodLo, prodHi),
                                                          _mm256_unpackhi_epi16(prodLo, prodHi)),
                                         _mm256_set1_epi32(32768));
    return _mm256_srli_epi32(sum, 16);
  };
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    // Lanes after the packs: a c a c | b d b d; the permute puts them in order.
    __m256i packed = _mm256_packs_epi32(pair(i), pair(i + 2));
    packed = _mm256_packus_epi16(packed, packed);
    packed = _mm256_permutevar8x32_epi32(packed, order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
  }
  for (; i < n; i += 2) {
    // One or two pixels left; a missing second one repeats the first and is not stored.
    const size_t b = i + 1 < n ? i + 1 : i;
    const __m256i v =
        _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blend + 4 * column[b])),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(blend + 4 * column[i])));
    const __m256i w = _mm256_set_m128i(
        _mm_load_si128(reinterpret_cast<const __m128i*>(kHorizontalWeights.w[fraction[b]])),
        _mm_load_si128(reinterpret_cast<const __m128i*>(kHorizontalWeights.w[fraction[i]])));
    const __m256i prodLo = _mm256_mullo_epi16(v, w);
    const __m256i prodHi = _mm256_mulhi_epu16(v, w);
    __m256i sum = _mm256_add_epi32(_mm256_add_epi32(_mm256_unpacklo_epi16(prodLo, prodHi),
                                                    _mm256_unpackhi_epi16(prodLo, prodHi)),
                                   _mm256_set1_epi32(32768));
    sum = _mm256_srli_epi32(sum, 16);
    __m256i packed = _mm256_packs_epi32(sum, sum);
    packed = _mm256_packus_epi16(packed, packed);
    const auto first = static_cast<uint32_t>(_mm256_cvtsi256_si32(packed));
    const auto second =
        static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(packed, 1)));
    std::memcpy(static_cast<void*>(out + i), &first, 4);
    if (b != i) std::memcpy(static_cast<void*>(out + b), &second, 4);
  }
}

// The vertical pass of the row sampler four source columns at a time: top x (256 - fy) +
// bottom x fy in 16-bit lanes, groups x 16 values into out.
ORVANE_AVX2 void verticalAvx2(const uint8_t* top, const uint8_t* bottom, unsigned fy, uint16_t* out,
                              int64_t groups) {
  const __m256i weightTop = _mm256_set1_epi16(static_cast<short>(256 - fy));
  const __m256i weightBottom = _mm256_set1_epi16(static_cast<short>(fy));
  for (int64_t g = 0; g < groups; ++g) {
    const __m256i t =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 16 * g)));
    const __m256i b =
        _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 16 * g)));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out + 16 * g),
        _mm256_add_epi16(_mm256_mullo_epi16(t, weightTop), _mm256_mullo_epi16(b, weightBottom)));
  }
}

// The bilinear blend of four pixels with 8-bit fractions: (sum of weight x pixel + 32768) >> 16
// with the weights (256 - fx)(256 - fy), fx (256 - fy), (256 - fx) fy and fx fy. Computed
// vertically first (exact in 16 bits: the two weights sum to 256), then horizontally in 32 bits,
// which regroups the same integer sum.
inline Rgba8 bilinear(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01,
                      const uint8_t* p11, unsigned fx, unsigned fy) {
#if defined(__SSE2__)
  uint32_t a, b, c, d;
  std::memcpy(&a, p00, 4);
  std::memcpy(&b, p10, 4);
  std::memcpy(&c, p01, 4);
  std::memcpy(&d, p11, 4);
  const __m128i zero = _mm_setzero_si128();
  // Lanes: left pixel R G B A, right pixel R G B A.
  __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)),
                                                     _mm_cvtsi32_si128(static_cast<int>(b))),
                                  zero);
  __m128i bottom = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(c)),
                                                        _mm_cvtsi32_si128(static_cast<int>(d))),
                                     zero);
  __m128i vertical =
      _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - fy))),
                    _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(fy))));
  const short wl = static_cast<short>(256 - fx), wr = static_cast<short>(fx);
  __m128i weights = _mm_set_epi16(wr, wr, wr, wr, wl, wl, wl, wl);
  __m128i lo = _mm_mullo_epi16(vertical, weights);
  __m128i hi = _mm_mulhi_epu16(vertical, weights);
  __m128i left = _mm_unpacklo_epi16(lo, hi);
  __m128i right = _mm_unpackhi_epi16(lo, hi);
  __m128i sum = _mm_add_epi32(_mm_add_epi32(left, right), _mm_set1_epi32(32768));
  sum = _mm_srli_epi32(sum, 16);
  sum = _mm_packs_epi32(sum, sum);
  sum = _mm_packus_epi16(sum, sum);
  uint32_t out = static_cast<uint32_t>(_mm_cvtsi128_si32(sum));
  return Rgba8{static_cast<uint8_t>(out), static_cast<uint8_t>(out >> 8),
               static_cast<uint8_t>(out >> 16), static_cast<uint8_t>(out >> 24)};
#else
  const unsigned w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy);
  const unsigned w01 = (256 - fx) * fy, w11 = fx * fy;
  auto channel = [&](int i) {
    unsigned v = (32768 + w00 * p00[i] + w10 * p10[i] + w01 * p01[i] + w11 * p11[i]) >> 16;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
  };
  return Rgba8{channel(0), channel(1), channel(2), channel(3)};
#endif
}

}  // namespace

void SpanImageFilterRGBANN::Generate(std::span<Rgba8> colors, int x, int y) {
  if (colors.empty()) return;
  interpolator->Begin(x + dxDbl, y + dyDbl, static_cast<int>(colors.size()));
  for (Rgba8& c : colors) {
    int sx, sy;
    interpolator->Coordinates(&sx, &sy);
    const uint8_t* p = source->Span(sx >> kImageSubpixelShift, sy >> kImageSubpixelShift, 1);
    c = Rgba8{p[0], p[1], p[2], p[3]};
    interpolator->Next();
  }
}

bool SpanImageFilterRGBABilinear::generateRow(std::span<Rgba8> colors) {
#if defined(__SSE2__)
  const Image* img = source->img;
  // Rows that vary along the span, or an image the clamped reads cannot address directly.
  if (interpolator->transformer.SHY != 0 || img == nullptr || img->width <= 0 || img->height <= 0 ||
      img->Stride() <= 0 || img->Data.empty()) {
    return false;
  }
  const Dda2LineInterpolator& stepY = interpolator->liY;
  const int yh = stepY.Y() - dyInt;
  const int yl = yh >> kImageSubpixelShift;
  const unsigned fy = yh & kImageSubpixelMask;

  // Every x the stepper visits lies between its first and its end value.
  Dda2LineInterpolator stepX = interpolator->liX;
  const int64_t from = stepX.Y();
  const int64_t to = from + static_cast<int64_t>(stepX.lft) * stepX.cnt + stepX.rem;
  const int64_t lo = (std::min(from, to) - dxInt) >> kImageSubpixelShift;
  const int64_t hi = ((std::max(from, to) - dxInt) >> kImageSubpixelShift) + 1;
  const int64_t columns = hi - lo + 1;
  // Strong shrinking touches far more columns than pixels: the per-pixel path is cheaper.
  if (columns > 2 * static_cast<int64_t>(colors.size()) + 4) return false;

  // Clamp-to-edge reads; a pixel the bytes do not hold reads as transparent black.
  const uint8_t* data = img->Data.data();
  const int64_t size = static_cast<int64_t>(img->Data.size());
  const int64_t stride = img->Stride();
  auto rowStart = [&](int row) {
    return static_cast<int64_t>(std::clamp(row, 0, img->height - 1)) * stride;
  };
  const int64_t topRow = rowStart(yl), bottomRow = rowStart(yl + 1);
  auto read = [&](int64_t rowOffset, int64_t col) -> uint32_t {
    int64_t offset = rowOffset + std::clamp<int64_t>(col, 0, img->width - 1) * 4;
    uint32_t v = 0;
    if (offset + 4 <= size) std::memcpy(&v, data + offset, 4);
    return v;
  };

  // One spare column at the end: columns are blended in pairs.
  rowBlend_.resize(static_cast<size_t>(columns + 1) * 4);
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightTop = _mm_set1_epi16(static_cast<short>(256 - fy));
  const __m128i weightBottom = _mm_set1_epi16(static_cast<short>(fy));
  const int64_t rowBytes = static_cast<int64_t>(img->width) * 4;
  const bool rowsWhole = topRow + rowBytes <= size && bottomRow + rowBytes <= size;
  auto blendPair = [&](int64_t k) {
    const int64_t col = lo + k;
    __m128i top, bottom;
    if (rowsWhole && col >= 0 && col + 1 < img->width) {
      top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + topRow + col * 4));
      bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + bottomRow + col * 4));
    } else {
      top = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(read(topRow, col))),
                               _mm_cvtsi32_si128(static_cast<int>(read(topRow, col + 1))));
      bottom = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(read(bottomRow, col))),
                                  _mm_cvtsi32_si128(static_cast<int>(read(bottomRow, col + 1))));
    }
    // Exact in 16 bits: the two weights sum to 256.
    __m128i blended = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), weightTop),
                                    _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), weightBottom));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&rowBlend_[k * 4]), blended);
  };
  static const bool avx2 =
      &CurrentKernels() == &Avx2Kernels() || &CurrentKernels() == &Avx512Kernels();
  // The columns inside the image go four at a time through the AVX2 pass; the ones before and
  // after it (clamped reads) in pairs.
  int64_t wideFrom = columns, wideTo = columns;
  if (avx2 && rowsWhole) {
    wideFrom = std::min(columns, std::max<int64_t>(0, -lo));
    const int64_t groups = (std::min<int64_t>(columns, img->width - lo) - wideFrom) / 4;
    if (groups > 0) {
      wideTo = wideFrom + 4 * groups;
      verticalAvx2(data + topRow + (lo + wideFrom) * 4, data + bottomRow + (lo + wideFrom) * 4, fy,
                   &rowBlend_[static_cast<size_t>(wideFrom) * 4], groups);
    } else {
      wideFrom = wideTo = columns;
    }
  }
  for (int64_t k = 0; k < wideFrom; k += 2) blendPair(k);
  for (int64_t k = wideTo; k < columns; k += 2) blendPair(k);

  const __m128i half = _mm_set1_epi32(32768);
  const uint16_t* blend = rowBlend_.data();
  // The weighted sum of columns k and k + 1 (side by side in the scratch), 4 lanes of 32 bits.
  auto horizontal = [&](int xh) {
    const int64_t k = (xh >> kImageSubpixelShift) - lo;
    const __m128i weights = _mm_load_si128(
        reinterpret_cast<const __m128i*>(kHorizontalWeights.w[xh & kImageSubpixelMask]));
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blend + k * 4));
    const __m128i prodLo = _mm_mullo_epi16(v, weights);
    const __m128i prodHi = _mm_mulhi_epu16(v, weights);
    const __m128i sum = _mm_add_epi32(
        _mm_add_epi32(_mm_unpacklo_epi16(prodLo, prodHi), _mm_unpackhi_epi16(prodLo, prodHi)),
        half);
    return _mm_srli_epi32(sum, 16);
  };
  // Two pixels per step share the packing and the store.
  Rgba8* out = colors.data();
  const size_t n = colors.size();
  size_t i = 0;
  if (avx2) {
    // The positions of an axis-aligned mapping repeat from row to row: stepped once, reused.
    const RowSteps key{stepX.Y(), stepX.lft, stepX.rem, stepX.mod, stepX.cnt, lo, n};
    if (!stepsValid_ || !(key == steps_)) {
      stepColumn_.resize(n);
      stepFraction_.resize(n);
      for (size_t k = 0; k < n; ++k) {
        const int xh = stepX.Y() - dxInt;
        stepColumn_[k] = static_cast<int32_t>((xh >> kImageSubpixelShift) - lo);
        stepFraction_[k] = xh & kImageSubpixelMask;
        ++stepX;
      }
      steps_ = key;
      stepsEnd_ = stepX;
      stepsValid_ = true;
    }
    horizontalAvx2(blend, stepColumn_.data(), stepFraction_.data(), out, n);
    interpolator->liX = stepsEnd_;
    return true;
  }
  for (; i + 2 <= n; i += 2) {
    const int xa = stepX.Y() - dxInt;
    ++stepX;
    const int xb = stepX.Y() - dxInt;
    ++stepX;
    __m128i packed = _mm_packs_epi32(horizontal(xa), horizontal(xb));
    packed = _mm_packus_epi16(packed, packed);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), packed);
  }
  if (i < n) {
    __m128i packed = _mm_packs_epi32(horizontal(stepX.Y() - dxInt), half);
    packed = _mm_packus_epi16(packed, packed);
    const auto v = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
    out[i] = Rgba8{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                   static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    ++stepX;
  }
  interpolator->liX = stepX;
  return true;
#else
  (void)colors;
  return false;
#endif
}

void SpanImageFilterRGBABilinear::Generate(std::span<Rgba8> colors, int x, int y) {
  if (colors.empty()) return;
  interpolator->Begin(x + dxDbl, y + dyDbl, static_cast<int>(colors.size()));
  if (generateRow(colors)) return;

  // Direct reads where the 2 x 2 neighbourhood lies inside the image; the accessor (with its
  // edge clamping) elsewhere. Both read the same bytes.
  const Image* img = source->img;
  const bool direct = img != nullptr && img->width > 0 && img->height > 0 && img->Stride() > 0 &&
                      !img->Data.empty();
  const uint8_t* data = direct ? img->Data.data() : nullptr;
  const int64_t stride = direct ? img->Stride() : 0;
  const int64_t size = direct ? static_cast<int64_t>(img->Data.size()) : 0;
  const int lastX = direct ? img->width - 1 : -1, lastY = direct ? img->height - 1 : -1;

  // Local copies of the steppers keep them in registers (colour stores may alias anything).
  Dda2LineInterpolator stepX = interpolator->liX, stepY = interpolator->liY;
  for (Rgba8& c : colors) {
    int xh = stepX.Y() - dxInt;
    int yh = stepY.Y() - dyInt;
    const int xl = xh >> kImageSubpixelShift, yl = yh >> kImageSubpixelShift;
    const unsigned fx = xh & kImageSubpixelMask, fy = yh & kImageSubpixelMask;
    const uint8_t *p00, *p10, *p01, *p11;
    uint8_t corners[4][4];
    const int64_t offset = static_cast<int64_t>(yl) * stride + static_cast<int64_t>(xl) * 4;
    if (direct && xl >= 0 && yl >= 0 && xl < lastX && yl < lastY && offset + stride + 8 <= size) {
      p00 = data + offset;
      p10 = p00 + 4;
      p01 = p00 + stride;
      p11 = p01 + 4;
    } else {
      std::memcpy(corners[0], source->Span(xl, yl, 2), 4);
      std::memcpy(corners[1], source->NextX(), 4);
      std::memcpy(corners[2], source->NextY(), 4);
      std::memcpy(corners[3], source->NextX(), 4);
      p00 = corners[0], p10 = corners[1], p01 = corners[2], p11 = corners[3];
    }

    c = bilinear(p00, p10, p01, p11, fx, fy);
    ++stepX;
    ++stepY;
  }
  interpolator->liX = stepX;
  interpolator->liY = stepY;
}

void SpanImageFilterRGBA2x2::Generate(std::span<Rgba8> colors, int x, int y) {
  if (colors.empty() || filter == nullptr || filter->Diameter() != 2) return;
  interpolator->Begin(x + dxDbl, y + dyDbl, static_cast<int>(colors.size()));
  for (Rgba8& c : colors) {
    int xh, yh;
    interpolator->Coordinates(&xh, &yh);
    c = filterAt(*source, *filter, xh - dxInt, yh - dyInt);
    interpolator->Next();
  }
}

void SpanImageFilterRGBA::Generate(std::span<Rgba8> colors, int x, int y) {
  if (colors.empty() || filter == nullptr || filter->Diameter() <= 0) return;
  interpolator->Begin(x + dxDbl, y + dyDbl, static_cast<int>(colors.size()));
  for (Rgba8& c : colors) {
    int xh, yh;
    interpolator->Coordinates(&xh, &yh);
    c = filterAt(*source, *filter, xh - dxInt, yh - dyInt);
    interpolator->Next();
  }
}

}  // namespace orvane::render
