// dial_gen: draws the ring modulator editor's dial strip and writes it as a PNG.
//
//   dial_gen OUT.png
//
// The strip is 65 frames of 48 x 48 side by side (3120 x 48, 8-bit RGBA, transparent around the
// knob): a dark round knob with a white indicator dot, inside a scale of small light dots. Frame k
// turns the indicator to -135 + k x 270 / 64 degrees, clockwise from straight up, so frame 0 points
// to the lower left, 32 straight up and 64 to the lower right. The editor composites the strip
// over its panel colour. The PNG carries no time stamp, so a rebuild gives the same bytes.

#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <span>
#include <vector>

#include "render/color.h"
#include "render/context.h"

namespace {

constexpr int frameSize = 48;
constexpr int frameCount = 65;
constexpr double centre = 24.0;

// The indicator's sweep: from -135 degrees in 64 equal steps to +135 degrees.
constexpr double sweepStart = -135.0;
constexpr double sweepStep = 270.0 / 64.0;

// The scale: eleven dots, one every 27 degrees of the sweep.
constexpr int scaleDots = 11;
constexpr double scaleRadius = 21.0;
constexpr double scaleDotRadius = 1.15;
constexpr orvane::render::Color scaleColor{226, 222, 210, 255};

// The knob: a soft shadow, a lighter rim and a dark face with a bevel.
constexpr double knobRadius = 16.0;
constexpr orvane::render::Color shadowColor{0, 0, 0, 64};
constexpr orvane::render::Color rimColor{124, 118, 104, 255};
constexpr orvane::render::Color bevelColor{62, 59, 52, 255};
constexpr orvane::render::Color faceColor{38, 36, 32, 255};

// The indicator: a white dot near the knob's edge.
constexpr double indicatorRadius = 10.5;
constexpr double indicatorDotRadius = 2.3;
constexpr orvane::render::Color indicatorColor{255, 255, 255, 255};

// The point at `radius` from (cx, cy) in the direction `degrees` clockwise from straight up.
void polar(double cx, double cy, double radius, double degrees, double* x, double* y) {
  const double a = degrees * std::numbers::pi / 180.0;
  *x = cx + radius * std::sin(a);
  *y = cy - radius * std::cos(a);
}

// Fills a circle drawn as four cubic quarter arcs.
void fillCircle(orvane::render::Context& ctx, double cx, double cy, double r,
                orvane::render::Color color) {
  // The control point distance that makes a cubic quarter arc meet the circle at 45 degrees.
  const double k = r * 4.0 * (std::numbers::sqrt2 - 1.0) / 3.0;
  ctx.SetColor(color);
  ctx.BeginPath();
  ctx.MoveTo(cx + r, cy);
  ctx.CubicCurveTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
  ctx.CubicCurveTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
  ctx.CubicCurveTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
  ctx.CubicCurveTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
  ctx.ClosePath();
  ctx.Fill();
}

void drawFrame(orvane::render::Context& ctx, int frame) {
  const double cx = frame * frameSize + centre;
  const double cy = centre;
  for (int i = 0; i < scaleDots; ++i) {
    double x, y;
    polar(cx, cy, scaleRadius, sweepStart + i * 270.0 / (scaleDots - 1), &x, &y);
    fillCircle(ctx, x, y, scaleDotRadius, scaleColor);
  }
  fillCircle(ctx, cx, cy + 1.25, knobRadius + 0.75, shadowColor);
  fillCircle(ctx, cx, cy, knobRadius, rimColor);
  fillCircle(ctx, cx, cy, knobRadius - 1.0, bevelColor);
  fillCircle(ctx, cx, cy + 0.5, knobRadius - 2.25, faceColor);
  double x, y;
  polar(cx, cy, indicatorRadius, sweepStart + frame * sweepStep, &x, &y);
  fillCircle(ctx, x, y, indicatorDotRadius, indicatorColor);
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
