// Image samplers: each computes one colour per pixel of a span by mapping the pixel centre
// into the source (interpolator) and filtering the source pixels around it (source accessor).
#pragma once

#include <span>

#include "render/basics/rgba8.h"
#include "render/image/image_filter_lut.h"
#include "render/image/image_pixel_format.h"
#include "render/span/span_interpolator_linear.h"

namespace orvane::render {

class ImageSampler {
 public:
  virtual ~ImageSampler() = default;
  virtual void Prepare() {}
  // Fills every colour of colors for the pixels (x ... x + colors.size() - 1, y).
  virtual void Generate(std::span<Rgba8> colors, int x, int y) = 0;
};

// What every sampler shares: its source, its interpolator, the weight table of the filtering
// samplers (null for the bilinear and nearest-neighbour ones) and the half-pixel offset that
// moves a span start to the pixel centre.
class SpanImageFilter : public ImageSampler {
 public:
  SpanImageFilter(imagePixelFormat& src, SpanInterpolatorLinear& inter, const ImageFilterLUT* lut)
      : source(&src), interpolator(&inter), filter(lut) {}

  imagePixelFormat* source;
  SpanInterpolatorLinear* interpolator;
  const ImageFilterLUT* filter;
  double dxDbl = 0.5;
  double dyDbl = 0.5;
  int dxInt = kImageSubpixelScale / 2;
  int dyInt = kImageSubpixelScale / 2;
};

}  // namespace orvane::render
