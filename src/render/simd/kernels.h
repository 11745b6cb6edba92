// Entry points of the pixel kernels. Each call uses the implementation table chosen once per
// process from the processor's features (SelectImplementationArch over DetectFeatures).
#pragma once

#include <cstdint>
#include <span>

#include "render/simd/features.h"
#include "render/simd/kernel_table.h"

namespace orvane::render {

// "generic", "sse2", "sse41", "avx2" or "avx512" for the given features.
const KernelTable& SelectImplementationArch(const Features& features);
// The table of this process, chosen at first use.
const KernelTable& CurrentKernels();

// Nothing when count <= 0 or dst holds less than one pixel; count is limited to dst's pixels.
void FillRGBA(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int count);
// Pixels: min(covers.size(), dst.size() / 4).
void BlendSolidHspanRGBA(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r,
                         uint8_t g, uint8_t b, uint8_t a, bool premulSrc);
void BlendHlineRGBA(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                    uint8_t cover, int count, bool premulSrc);
// srcColors: 4 bytes per colour R, G, B, A; covers with data() null means every cover 255.
void BlendColorHspanRGBA(std::span<uint8_t> dst, std::span<const uint8_t> srcColors,
                         std::span<const uint8_t> covers, int count, bool premulSrc);
void PremultiplyRGBA(std::span<uint8_t> dst);
void DemultiplyRGBA(std::span<uint8_t> dst);
// Straight colour into straight pixels (BlenderRGBA8Plain); pixels: min(covers.size(),
// dst.size() / 4).
void BlendSolidHspanPlainRGBA(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r,
                              uint8_t g, uint8_t b, uint8_t a);
// BlendSolidHspanPlainRGBA with one cover for count pixels (limited to dst's pixels).
void BlendHlinePlainRGBA(std::span<uint8_t> dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                         uint8_t cover, int count);
// covers with data() null means alpha a for every pixel.
void CompSrcOverHspanRGBA(std::span<uint8_t> dst, std::span<const uint8_t> covers, uint8_t r,
                          uint8_t g, uint8_t b, uint8_t a);
void CopyMask1U8(std::span<uint8_t> dst, std::span<const uint8_t> src);
void Rgb24ToGrayU8(std::span<uint8_t> dst, std::span<const uint8_t> src);

}  // namespace orvane::render
