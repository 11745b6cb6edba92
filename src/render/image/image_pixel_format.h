// The source accessor of an image pass: reads pixels with clamp-to-edge access, one at a time,
// walking right along a row and down to the next one.
#pragma once

#include <cstdint>

#include "render/image/image.h"

namespace orvane::render {

class imagePixelFormat {
 public:
  explicit imagePixelFormat(const Image* image) : img(image) {}

  // Pixel (x, y); the returned 4 bytes stay valid until the next call.
  const uint8_t* Span(int px, int py, int len);
  // The pixel right of the last one.
  const uint8_t* NextX();
  // The pixel below the one the last Span call started at.
  const uint8_t* NextY();

  const Image* img;
  int x = 0;
  int y = 0;
  int x0 = 0;
  uint8_t pixelBuf[4] = {0, 0, 0, 0};

 private:
  const uint8_t* read(int px, int py);
};

}  // namespace orvane::render
