/*
 * Wraps a caller's bytes as an Image; they must stay alive while it is used.
 */
#include "render/image/image.h"

namespace orvane::render {

Image NewImage(std::span<uint8_t> buf, int width, int height, int stride) {
  Image img;
  img.renBuf.Attach(buf, width, height, stride);
  img.Data = buf;
  img.width = width;
  img.height = height;
  return img;
}

}  // namespace orvane::render
