// The resampling sampler for affine mappings: when the mapping shrinks the image, the filter is
// widened by the shrink factor (limited by the scale limit) so every source pixel contributes.
#pragma once

#include "render/span/span_image_filter.h"

namespace orvane::render {

class SpanImageResampleAffine : public SpanImageFilter {
 public:
  SpanImageResampleAffine(imagePixelFormat& src, SpanInterpolatorLinear& inter,
                          const ImageFilterLUT& lut)
      : SpanImageFilter(src, inter, &lut) {}

  void SetScaleLimit(int limit) { scaleLimit = limit; }
  void SetBlur(double x, double y) {
    blurX = x;
    blurY = y;
  }
  // Derives the filter's widening from the interpolator's matrix.
  void Prepare() override;

  int scaleLimit = 200;
  double blurX = 1.0;
  double blurY = 1.0;
  // Widening per axis in 1/256 (256 = none) and its inverse.
  int rx = kImageSubpixelScale;
  int ry = kImageSubpixelScale;
  int rxInv = kImageSubpixelScale;
  int ryInv = kImageSubpixelScale;
};

class SpanImageResampleRGBAAffine final : public SpanImageResampleAffine {
 public:
  using SpanImageResampleAffine::SpanImageResampleAffine;
  void Generate(std::span<Rgba8> colors, int x, int y) override;
};

}  // namespace orvane::render
