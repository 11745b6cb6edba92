#include "render/span/span_allocator.h"

#include <cstring>

namespace orvane::render {

std::span<Rgba8> SpanAllocator::Allocate(int len) {
  const size_t n = len > 0 ? static_cast<size_t>(len) : 0;
  if (colors_.capacity() < n) {
    // Grow geometrically so that a sequence of longer spans reallocates rarely.
    std::vector<Rgba8> grown;
    grown.reserve(2 * n);
    colors_.swap(grown);
  }
  colors_.resize(n);
  // Rgba8 is trivially copyable; clearing its bytes gives (0, 0, 0, 0).
  if (n != 0) std::memset(static_cast<void*>(colors_.data()), 0, n * sizeof(Rgba8));
  return colors_;
}

}  // namespace orvane::render
