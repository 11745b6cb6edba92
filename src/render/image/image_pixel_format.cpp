#include "render/image/image_pixel_format.h"

#include <cstring>

namespace orvane::render {

const uint8_t* imagePixelFormat::read(int px, int py) {
  // Reads outside the image take the nearest edge pixel; an image without bytes, a
  // non-positive size or a row that does not hold the pixel reads as transparent black.
  std::memset(pixelBuf, 0, sizeof(pixelBuf));
  if (img == nullptr || img->Data.empty() || img->width <= 0 || img->height <= 0) {
    return pixelBuf;
  }
  int cx = px < 0 ? 0 : (px >= img->width ? img->width - 1 : px);
  int cy = py < 0 ? 0 : (py >= img->height ? img->height - 1 : py);
  int64_t offset = static_cast<int64_t>(cy) * img->Stride() + static_cast<int64_t>(cx) * 4;
  if (offset < 0 || offset + 4 > static_cast<int64_t>(img->Data.size())) return pixelBuf;
  std::memcpy(pixelBuf, img->Data.data() + offset, 4);
  return pixelBuf;
}

const uint8_t* imagePixelFormat::Span(int px, int py, int) {
  x = x0 = px;
  y = py;
  return read(x, y);
}

const uint8_t* imagePixelFormat::NextX() { return read(++x, y); }

const uint8_t* imagePixelFormat::NextY() {
  ++y;
  x = x0;
  return read(x, y);
}

}  // namespace orvane::render
