/*
 * Points the view at the caller's bytes and precomputes the row 0 offset that Row adds to y times
 * the stride.
 */
#include "render/buffer/rendering_buffer.h"

namespace orvane::render {

void RenderingBuffer::Attach(std::span<uint8_t> buf, int width, int height, int stride) {
  buf_ = buf;
  width_ = width;
  height_ = height;
  stride_ = stride;
  elementStride_ = stride;
  startOffset_ = 0;
  if (stride < 0 && height > 0) {
    // Height 3 and stride -8 put row 0 at byte 16 and row 2 at byte 0.
    startOffset_ = static_cast<int64_t>(height - 1) * -static_cast<int64_t>(stride);
  }
}

}  // namespace orvane::render
