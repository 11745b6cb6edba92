// Lends the colour buffer that a span generator fills for one span.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "render/basics/rgba8.h"

namespace orvane::render {

class SpanAllocator {
 public:
  explicit SpanAllocator(size_t capacity = 256) { colors_.reserve(capacity); }

  // len colours set to (0, 0, 0, 0), valid until the next Allocate. When the capacity is below
  // len the buffer is replaced by one with capacity 2 x len.
  std::span<Rgba8> Allocate(int len);
  size_t Capacity() const { return colors_.capacity(); }

 private:
  std::vector<Rgba8> colors_;
};

}  // namespace orvane::render
