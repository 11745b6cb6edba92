#include "ringmod/artwork/dial_strip.h"

#include <png.h>

#include <cstring>
#include <string>

#include "base/fault.h"
#include "ringmod/artwork/embedded_artwork.h"
#include "ringmod/artwork/panel_color.h"

namespace orvane::ringmod {
namespace {

constexpr int stripWidth = dialSize * dialFrames;  // 3120
constexpr int stripHeight = dialSize;

// The PNG bytes that libpng has not read yet.
struct pngSource {
  const uint8_t* data;
  size_t left;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<pngSource*>(png_get_io_ptr(png));
  if (count > source->left) png_error(png, "unexpected end of data");
  std::memcpy(out, source->data, count);
  source->data += count;
  source->left -= count;
}

// libpng's default handlers print to standard error; a failure here is reported as one fault.
void jumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Reads the strip as 8-bit RGBA rows into rgba; false on any decoding error or another size.
// libpng reports errors by jumping back into this frame, which therefore holds only plain
// values; the buffers it fills belong to the caller.
bool readStrip(png_structp png, png_infop info, std::vector<uint8_t>& rgba,
               std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_read_info(png, info);
  if (png_get_image_width(png, info) != stripWidth ||
      png_get_image_height(png, info) != stripHeight) {
    return false;
  }
  // Whatever the file's colour type and depth, read 8-bit R, G, B, A.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(stripWidth) * 4) return false;
  rgba.resize(static_cast<size_t>(stripWidth) * stripHeight * 4);
  rows.resize(stripHeight);
  for (int y = 0; y < stripHeight; ++y)
    rows[y] = rgba.data() + static_cast<size_t>(y) * stripWidth * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  return true;
}

// One 8-bit channel c of alpha a over the background channel bg, through the 16-bit
// premultiplied form: a16 = a x 257, c16 = c x 257 x a16 / 65535, rounded down each time.
uint32_t over(uint32_t c, uint32_t a, uint32_t bg) {
  const uint64_t a16 = a * 257u;
  const uint64_t c16 = c * 257u * a16 / 65535u;
  return static_cast<uint32_t>((c16 * 255u + bg * (65535u - a16)) / 65535u);
}

}  // namespace

std::vector<uint32_t> decodeRingDials(std::span<const uint8_t> png) {
  std::vector<uint8_t> rgba;
  std::vector<png_bytep> rows;
  pngSource source{png.data(), png.size()};
  png_structp reader =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
  png_infop info = reader != nullptr ? png_create_info_struct(reader) : nullptr;
  bool ok = false;
  if (info != nullptr) {
    png_set_read_fn(reader, &source, readFromMemory);
    ok = readStrip(reader, info, rgba, rows);
  }
  png_destroy_read_struct(&reader, &info, nullptr);
  if (!ok) base::Panic(std::string(errRingDialStrip));

  std::vector<uint32_t> dials(static_cast<size_t>(dialFrames) * dialSize * dialSize);
  size_t out = 0;
  for (int frame = 0; frame < dialFrames; ++frame) {
    for (int y = 0; y < dialSize; ++y) {
      const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * stripWidth + frame * dialSize) * 4;
      for (int x = 0; x < dialSize; ++x, p += 4) {
        const uint32_t r = over(p[0], p[3], panelRed);
        const uint32_t g = over(p[1], p[3], panelGreen);
        const uint32_t b = over(p[2], p[3], panelBlue);
        dials[out++] = r << 16 | g << 8 | b;
      }
    }
  }
  return dials;
}

std::span<const uint32_t> ringDials() {
  // Decoded by the first caller; the guard makes every other caller wait for it.
  static const std::vector<uint32_t> dials = decodeRingDials(ringDialPNG());
  return dials;
}

}  // namespace orvane::ringmod
