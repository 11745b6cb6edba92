// An RGBA bitmap over a caller's bytes: 4 bytes per pixel R, G, B, A, rows `stride` bytes
// apart. It refers to the bytes and never copies them.
#pragma once

#include <cstdint>
#include <span>

#include "render/buffer/rendering_buffer.h"

namespace orvane::render {

struct Image {
  RenderingBuffer renBuf;
  std::span<uint8_t> Data;
  int width = 0;
  int height = 0;

  int Width() const { return width; }
  int Height() const { return height; }
  int Stride() const { return renBuf.Stride(); }
};

Image NewImage(std::span<uint8_t> buf, int width, int height, int stride);

}  // namespace orvane::render
