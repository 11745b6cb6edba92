// Computes one colour per pixel of a span (images, gradients).
#pragma once

#include <span>

#include "render/basics/rgba8.h"

namespace orvane::render {

class SpanGenerator {
 public:
  virtual ~SpanGenerator() = default;
  // Called once per pass before the first span.
  virtual void Prepare() {}
  // Fills colors[0 ... len - 1] for the pixels (x ... x + len - 1, y).
  virtual void Generate(std::span<Rgba8> colors, int x, int y, int len) = 0;
};

}  // namespace orvane::render
