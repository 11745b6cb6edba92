// The span generator of an image pass: asks its sampler for the colours of a span, then applies
// the image blend mode and the image blend colour's alpha.
#pragma once

#include <span>

#include "render/basics/rgba8.h"
#include "render/span/span_generator.h"
#include "render/span/span_image_filter.h"

namespace orvane::render {

// Image blend mode 3 is the plain one: no composite operation on the sampled colours.
inline constexpr int kImageBlendModePlain = 3;

class imageSpanGenerator final : public SpanGenerator {
 public:
  imageSpanGenerator(ImageSampler* sampler, int mode, Rgba8 color);

  void Prepare() override {
    if (sample != nullptr) sample->Prepare();
  }
  void Generate(std::span<Rgba8> colors, int x, int y, int len) override;

  ImageSampler* sample;
  int blendMode;
  Rgba8 blendColor;
  // The composite operation number (blend mode - 1 for modes 1...24, else 3).
  int compOp;
  bool hasCompOp;
};

}  // namespace orvane::render
