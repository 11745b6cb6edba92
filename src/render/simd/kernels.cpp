/*
 * Bounds-checked front of the pixel kernels. Each entry point reduces its spans to raw pointers
 * and a positive count that fits them, then calls through the table picked at first use. The
 * kernels receive no buffer lengths, so the limits have to be applied here. Calls with nothing to
 * do return before the table is touched and so do not trigger its selection.
 */
#include "render/simd/kernels.h"

#include <algorithm>

namespace orvane::render {
namespace {

// Counts whole pixels: 43 bytes give 10, and the last 3 bytes are left alone. The cap keeps the
// cast to int from overflowing.
int pixelsIn(std::span<uint8_t> dst) {
  return static_cast<int>(std::min<size_t>(dst.size() / 4, 0x7FFFFFFF));
}

}  // namespace

// ForceGeneric wins over every feature, then the tiers are tried from the widest down. HasAVX512BW
// counts only together with HasAVX2, and SSSE3 without SSE4.1 falls back to the SSE2 table.
const KernelTable& SelectImplementationArch(const Features& features) {
  if (features.ForceGeneric) return GenericKernels();
  if (features.HasAVX2) return features.HasAVX512BW ? Avx512Kernels() : Avx2Kernels();
  if (!features.HasSSE2) return GenericKernels();
  if (features.HasSSSE3 && features.HasSSE41) return Sse41Kernels();
  return Sse2Kernels();
}

const KernelTable& CurrentKernels() {
  // Chosen once, at the first kernel call; the static's guard publishes the choice to every
  // thread, and the table never changes afterwards.
  static const KernelTable& table = SelectImplementationArch(DetectFeatures());
  return table;
}

void FillRGBA(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int count) {
  // With at least 4 bytes pixelsIn is 1 or more, so the count passed on is never 0, as the table
  // requires.
  if (count <= 0 || dst.size() < 4) return;
  CurrentKernels().fillRGBA(dst.data(), r, g, b, a, std::min(count, pixelsIn(dst)));
}

void BlendSolidHspanRGBA(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r,
                         uint8_t g, uint8_t b, uint8_t a, bool premulSrc) {
  if (covers.empty() || dst.size() < 4) return;
  // The minimum is taken in size_t before the cast; it cannot exceed pixelsIn, so it fits an int.
  // Ten covers over 24 bytes blend 6 pixels.
  const int count = static_cast<int>(std::min<size_t>(covers.size(), pixelsIn(dst)));
  CurrentKernels().blendSolidHspanRGBA(dst.data(), covers.data(), count, r, g, b, a, premulSrc);
}

void BlendHlineRGBA(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                    uint8_t cover, int count, bool premulSrc) {
  if (count <= 0 || dst.size() < 4) return;
  CurrentKernels().blendHlineRGBA(dst.data(), r, g, b, a, cover, std::min(count, pixelsIn(dst)),
                                  premulSrc);
}

void BlendColorHspanRGBA(std::span<uint8_t> dst, std::span<const uint8_t> srcColors,
                         std::span<const uint8_t> covers, int count, bool premulSrc) {
  if (count <= 0 || dst.size() < 4 || srcColors.size() < 4) return;
  // Never read past the colours or covers the caller handed in.
  size_t n = std::min<size_t>(
      {static_cast<size_t>(count), static_cast<size_t>(pixelsIn(dst)), srcColors.size() / 4});
  // Tests data() rather than empty(): a null span means full cover and sets no limit, while a
  // non-null empty span brings n to 0 and draws nothing.
  if (covers.data() != nullptr) n = std::min(n, covers.size());
  if (n == 0) return;
  CurrentKernels().blendColorHspanRGBA(dst.data(), srcColors.data(), covers.data(),
                                       static_cast<int>(n), premulSrc);
}

void BlendSolidHspanPlainRGBA(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r,
                              uint8_t g, uint8_t b, uint8_t a) {
  // Covers are required here: a null span is empty too and draws nothing, unlike in
  // BlendColorHspanRGBA.
  if (covers.empty() || dst.size() < 4) return;
  const int count = static_cast<int>(std::min<size_t>(covers.size(), pixelsIn(dst)));
  CurrentKernels().blendSolidHspanPlainRGBA(dst.data(), covers.data(), count, r, g, b, a);
}

void BlendHlinePlainRGBA(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                         uint8_t cover, int count) {
  if (count <= 0 || dst.size() < 4) return;
  CurrentKernels().blendHlinePlainRGBA(dst.data(), r, g, b, a, cover,
                                       std::min(count, pixelsIn(dst)));
}

void PremultiplyRGBA(std::span<uint8_t> dst) {
  if (dst.size() < 4) return;
  CurrentKernels().premultiplyRGBA(dst.data(), pixelsIn(dst));
}

void DemultiplyRGBA(std::span<uint8_t> dst) {
  if (dst.size() < 4) return;
  CurrentKernels().demultiplyRGBA(dst.data(), pixelsIn(dst));
}

void CompSrcOverHspanRGBA(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r,
                          uint8_t g, uint8_t b, uint8_t a) {
  if (dst.size() < 4) return;
  size_t n = static_cast<size_t>(pixelsIn(dst));
  // There is no count parameter, so null covers blend the colour over every whole pixel of dst.
  if (covers.data() != nullptr) n = std::min(n, covers.size());
  if (n == 0) return;
  CurrentKernels().compSrcOverHspanRGBA(dst.data(), covers.data(), static_cast<int>(n), r, g, b, a);
}

void CopyMask1U8(std::span<uint8_t> dst, std::span<const uint8_t> src) {
  // The unit is bytes, one per mask entry, so the shorter span sets the length.
  const size_t n = std::min(dst.size(), src.size());
  if (n == 0) return;
  CurrentKernels().copyMask1U8(dst.data(), src.data(), static_cast<int>(n));
}

void Rgb24ToGrayU8(std::span<uint8_t> dst, std::span<const uint8_t> src) {
  // Three source bytes make one grey byte: 20 source bytes yield at most 6, and the last 2 are
  // ignored.
  const size_t n = std::min(dst.size(), src.size() / 3);
  if (n == 0) return;
  CurrentKernels().rgb24ToGrayU8(dst.data(), src.data(), static_cast<int>(n));
}

}  // namespace orvane::render
