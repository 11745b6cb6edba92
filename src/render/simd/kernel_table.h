// One implementation of the pixel kernels: a table of function pointers per processor tier.
// All pointers take raw pixels (4 bytes each, R, G, B, A) and a pixel or byte count > 0.
#pragma once

#include <cstdint>

namespace orvane::render {

struct KernelTable {
  const char* name;
  // Writes the pixel (r, g, b, a) count times.
  void (*fillRGBA)(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int count);
  // Copies count bytes.
  void (*copyMask1U8)(uint8_t* dst, const uint8_t* src, int count);
  // count 3-byte RGB pixels to grey: (77 R + 150 G + 29 B) >> 8.
  void (*rgb24ToGrayU8)(uint8_t* dst, const uint8_t* src, int count);
  // One cover per pixel.
  void (*blendSolidHspanRGBA)(uint8_t* dst, const uint8_t* covers, int count, uint8_t r, uint8_t g,
                              uint8_t b, uint8_t a, bool premulSrc);
  // One cover for all pixels.
  void (*blendHlineRGBA)(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t cover,
                         int count, bool premulSrc);
  // srcColors: 4 bytes per pixel; covers may be null (every cover 255).
  void (*blendColorHspanRGBA)(uint8_t* dst, const uint8_t* srcColors, const uint8_t* covers,
                              int count, bool premulSrc);
  void (*premultiplyRGBA)(uint8_t* dst, int count);
  void (*demultiplyRGBA)(uint8_t* dst, int count);
  // Source-over of one straight colour; covers may be null (alpha a everywhere).
  void (*compSrcOverHspanRGBA)(uint8_t* dst, const uint8_t* covers, int count, uint8_t r, uint8_t g,
                               uint8_t b, uint8_t a);
  // One straight colour into straight pixels, one cover per pixel: the rule of
  // BlenderRGBA8Plain (premultiply the pixel, lerp, demultiply), whole runs at a time.
  void (*blendSolidHspanPlainRGBA)(uint8_t* dst, const uint8_t* covers, int count, uint8_t r,
                                   uint8_t g, uint8_t b, uint8_t a);
  // blendSolidHspanPlainRGBA with one cover for all pixels: the fully covered stretches of a
  // fill.
  void (*blendHlinePlainRGBA)(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                              uint8_t cover, int count);
};

// The tables of each tier. The vector tiers may only be called on processors that have their
// features; each gives the same bytes as the generic table.
const KernelTable& GenericKernels();
const KernelTable& Sse2Kernels();
const KernelTable& Sse41Kernels();
const KernelTable& Avx2Kernels();
const KernelTable& Avx512Kernels();

}  // namespace orvane::render
