// Row access over a caller's byte array of 4-byte pixels; never copies or owns the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvane::render {

class RenderingBuffer {
 public:
  RenderingBuffer() = default;
  RenderingBuffer(std::span<uint8_t> buf, int width, int height, int stride) {
    Attach(buf, width, height, stride);
  }

  // stride is the distance in bytes from one row to the next; negative for a bottom-up buffer,
  // whose row 0 is then the last |stride| bytes block of the array.
  void Attach(std::span<uint8_t> buf, int width, int height, int stride);

  // Row y: |stride| bytes cut at the end of the array; empty outside the height or the array.
  std::span<uint8_t> Row(int y) const {
    if (y < 0 || y >= height_) return {};
    const int64_t offset = static_cast<int64_t>(y) * elementStride_ + startOffset_;
    const auto size = static_cast<int64_t>(buf_.size());
    if (offset < 0 || offset >= size) return {};
    const int64_t len = stride_ < 0 ? -static_cast<int64_t>(stride_) : stride_;
    const int64_t end = offset + len < size ? offset + len : size;
    return buf_.subspan(static_cast<size_t>(offset), static_cast<size_t>(end - offset));
  }

  std::span<uint8_t> Buf() const { return buf_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Stride() const { return stride_; }

 private:
  std::span<uint8_t> buf_;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  int64_t elementStride_ = 0;
  // Where row 0 begins: 0 for a positive stride, (height - 1) x |stride| for a negative one.
  int64_t startOffset_ = 0;
};

}  // namespace orvane::render
