/*
 * Turns RGBA rows into the pixel layout of an X visual, scaled by picking one source pixel for
 * each target pixel. Convert checks the sizes first, then fills each row by a plain byte shuffle
 * when Fast holds, or through Pixel, which builds the value from the masks with Channel. Both ways
 * add the Opaque bits, and rows lie Stride bytes apart.
 */
#include "ui/native/pixfmt/visual.h"

#include <vector>

namespace orvane::ui::pixfmt {

namespace {

// Where the source row `y` of a `height`-row destination comes from.
int sourceRow(int y, int height, int sourceHeight) {
  if (height == sourceHeight) return y;
  // Widened to 64 bits before the multiplication; the quotient rounds down, so row 5 of 200 drawn
  // from 100 source rows is 5 × 100 / 200 = 2.
  return static_cast<int>(int64_t{y} * sourceHeight / height);
}

}  // namespace

uint32_t Channel(uint32_t mask, uint8_t value) {
  if (mask == 0) return 0;
  // Unsigned 32-bit throughout, as the X masks are.
  const uint32_t low = mask & (~mask + 1u);
  // Dividing by the lowest set bit moves the field down to bit 0 and gives its largest value:
  // 0xF800 / 0x800 = 31. A value of 128 then becomes (31 × 128 + 127) / 255 = 16, stored as
  // 0x8000.
  const uint32_t max = mask / low;
  return low * ((max * value + 127u) / 255u);
}

int Visual::Stride(int width) const {
  const int64_t pad = ScanlinePad == 0 ? 32 : ScanlinePad;
  // Rounds the row up to whole pads: 5 pixels of 24 bits are 120 bits, which take 4 pads of 32
  // bits, or 16 bytes.
  return static_cast<int>(pad * ((int64_t{width} * BitsPerPixel + pad - 1) / pad) / 8);
}

uint32_t Visual::Opaque() const { return Depth == 32 ? ~(Red | Green | Bl) : 0u; }

bool Visual::Fast() const {
  return BitsPerPixel == 32 && !MSBFirst && Red == 0xFF0000 && Green == 0x00FF00 && Bl == 0x0000FF;
}

uint32_t Visual::Pixel(uint8_t r, uint8_t g, uint8_t b) const {
  return Channel(Red, r) | Channel(Green, g) | Channel(Bl, b) | Opaque();
}

Error Visual::Convert(const RGBAImage& src, int width, std::span<uint8_t> dst, int height, int y0,
                      int y1) const {
  if (BitsPerPixel != 8 && BitsPerPixel != 16 && BitsPerPixel != 24 && BitsPerPixel != 32) {
    return ErrFormat;
  }
  const int64_t stride = Stride(width);
  if (width < 0 || height < 0 || int64_t(dst.size()) < stride * height || y0 < 0 || y1 > height ||
      y1 < y0) {
    return ErrDestinationTooSmall;
  }
  if (y0 == y1 || width == 0) return {};

  const int sourceWidth = src.Bounds.Dx();
  const int sourceHeight = src.Bounds.Dy();
  if (sourceWidth <= 0 || sourceHeight <= 0 || src.Stride < sourceWidth * 4 ||
      int64_t(src.Pix.size()) < int64_t{sourceHeight - 1} * src.Stride + sourceWidth * 4) {
    return ErrSourceTooSmall;
  }

  // Byte offset of each destination column's source pixel, once per call.
  std::vector<int> columns;
  if (width != sourceWidth) {
    columns.resize(width);
    for (int x = 0; x < width; ++x) {
      columns[x] = static_cast<int>(int64_t{sourceWidth} * x / width) * 4;
    }
  }
  auto column = [&](int x) { return columns.empty() ? x * 4 : columns[x]; };

  const int bytes = BitsPerPixel / 8;
  const bool fast = Fast();
  const uint8_t fill = static_cast<uint8_t>(Opaque() >> 24);
  for (int y = y0; y < y1; ++y) {
    const uint8_t* in = src.Pix.data() + int64_t{sourceRow(y, height, sourceHeight)} * src.Stride;
    uint8_t* out = dst.data() + stride * y;
    if (fast) {
      for (int x = 0; x < width; ++x, out += 4) {
        const uint8_t* p = in + column(x);
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        out[3] = fill;
      }
      continue;
    }
    for (int x = 0; x < width; ++x, out += bytes) {
      const uint8_t* p = in + column(x);
      const uint32_t pixel = Pixel(p[0], p[1], p[2]);
      for (int i = 0; i < bytes; ++i) {
        // For 3 bytes the shifts run 16, 8, 0 when MSBFirst is set and 0, 8, 16 otherwise.
        const int shift = 8 * (MSBFirst ? bytes - 1 - i : i);
        out[i] = static_cast<uint8_t>(pixel >> shift);
      }
    }
  }
  return {};
}

}  // namespace orvane::ui::pixfmt
