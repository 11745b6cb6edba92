// dial_gen: draws the ring modulator editor's dial strip and writes it as a PNG.
//
//   dial_gen OUT.png
//
// The strip is 65 frames of 48 x 48 side by side (3120 x 48, 8-bit RGBA, transparent around the
// knob): a dark round knob with a white indicator dot, inside a scale of small light dots. Frame k
// turns the indicator to -135 + k x 270 / 64 degrees, clockwise from straight up, so frame 0 points
// to the lower left, 32 straight up and 64 to the lower right. The editor composites the strip
// over its panel colour. The shapes are in ringmod/artwork/dial_shape.h. The PNG carries no time
// stamp, so a rebuild gives the same bytes.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "render/context.h"
#include "ringmod/artwork/dial_shape.h"

namespace {

constexpr int frameSize = 48;
constexpr int frameCount = 65;
constexpr double centre = 24.0;

void drawFrame(orvane::render::Context& ctx, int frame) {
  const orvane::ringmod::dialPlacement at{frame * frameSize + centre, centre, 1, 1};
  orvane::ringmod::drawDialBody(ctx, at);
  orvane::ringmod::drawDialIndicator(ctx, at, orvane::ringmod::dialIndicatorDegrees(frame));
}

// Writes the rows with libpng; false when libpng reports an error. Only plain values live in this
// frame, so libpng's error jump back into it skips no destructor.
bool encodePNG(png_structp png, png_infop info, FILE* file, png_bytepp rows, int width,
               int height) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

bool writePNG(const char* path, std::span<const uint8_t> rgba, int width, int height) {
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows[static_cast<size_t>(y)] =
        const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4);
  }
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool ok = info != nullptr && encodePNG(png, info, file, rows.data(), width, height);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dial_gen OUT.png\n");
    return 2;
  }
  const int width = frameSize * frameCount;
  auto ctx = orvane::render::NewContext(width, frameSize);
  for (int frame = 0; frame < frameCount; ++frame) drawFrame(*ctx, frame);
  if (!writePNG(argv[1], ctx->Data(), width, frameSize)) {
    std::fprintf(stderr, "dial_gen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
