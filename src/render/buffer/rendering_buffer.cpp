#include "render/buffer/rendering_buffer.h"

#include <cstdlib>

namespace orvane::render {

void RenderingBuffer::Attach(std::span<uint8_t> buf, int width, int height, int stride) {
  buf_ = buf;
  width_ = width;
  height_ = height;
  stride_ = stride;
  elementStride_ = stride;
  startOffset_ = 0;
  if (stride < 0 && height > 0) {
    startOffset_ = static_cast<int64_t>(height - 1) * -static_cast<int64_t>(stride);
  }
}

std::span<uint8_t> RenderingBuffer::Row(int y) const {
  if (y < 0 || y >= height_) return {};
  const int64_t offset = static_cast<int64_t>(y) * elementStride_ + startOffset_;
  const int64_t size = static_cast<int64_t>(buf_.size());
  if (offset < 0 || offset >= size) return {};
  const int64_t len = std::llabs(static_cast<int64_t>(stride_));
  const int64_t end = offset + len < size ? offset + len : size;
  return buf_.subspan(static_cast<size_t>(offset), static_cast<size_t>(end - offset));
}

}  // namespace orvane::render
