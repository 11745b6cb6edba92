// The time to render one new editor frame, with the artwork cached and both the dial frame and
// the readout changed since the last frame.
//
// At the logical size (scale 1) and as the 1x picture scaled bilinearly (the old way to scale 2):
// our path (the cached form, the new dial frame, the two captions from the pre-rendered faces,
// the bilinear scale) against the same picture composed with Cairo from the same cached artwork
// and the same caption masks.
//
// Drawn at the physical size (BM_Native*, scale 2 and 3): our path (the form cached at that size,
// the dial square and the readout bounds copied back from it, the indicator dot and the readout
// drawn as vectors from the glyph outlines) against Cairo doing the same steps from the same
// cached form and the same outlines.
//
//   build/bench/editor/editor_frame_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <span>
#include <string_view>
#include <vector>

#include "ringmod/artwork/caption_data.h"
#include "ringmod/artwork/caption_outline.h"
#include "ringmod/artwork/caption_style.h"
#include "ringmod/artwork/caption_text.h"
#include "ringmod/artwork/dial_shape.h"
#include "ringmod/artwork/dial_strip.h"
#include "ringmod/artwork/ring_bitmap.h"
#include "ringmod/artwork/ring_form.h"
#include "ringmod/artwork/ring_picture.h"

namespace orvane::ringmod {
namespace {

// Two frames taken in turn, so that every frame changes the dial and the readout.
struct Frame {
  int glyph;
  std::string_view readout;
};
constexpr Frame kFrames[] = {{21, "12.5 Hz"}, {47, "250 Hz"}};

void BM_FrameOurs(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  ringBitmap bitmap;
  // The form and the faces are built on first use; a frame of the editor finds them cached.
  paintRingX11Text(bitmap.paint(ringLogicalHeight, false, 0), false, "10 Hz");
  size_t i = 0;
  for (auto _ : state) {
    const Frame& frame = kFrames[i++ & 1];
    std::span<uint8_t> rgba = bitmap.paint(ringLogicalHeight, false, frame.glyph);
    paintRingX11Text(rgba, false, frame.readout);
    std::vector<uint8_t> pixels = bitmap.scale(ringLogicalWidth * scale, ringLogicalHeight * scale);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_FrameOurs)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A caption mask (4 x 4 samples per pixel) as a Cairo A8 surface with Cairo's row stride.
cairo_surface_t* maskSurface(const ringCaptionMask& mask) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.width, mask.height);
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  uint8_t* rows = cairo_image_surface_get_data(surface);
  for (int y = 0; y < mask.height; ++y) {
    std::memcpy(rows + static_cast<size_t>(y) * stride,
                mask.coverage.data() + static_cast<size_t>(y) * mask.width, mask.width);
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// The ink of one caption through its mask, scaled down by the sample count.
void drawCaption(cairo_t* cr, const ringX11Face& face, std::string_view text,
                 const ringCaptionStyle& style) {
  cairo_surface_t* mask = maskSurface(face.paint(text, style));
  cairo_save(cr);
  cairo_rectangle(cr, style.bounds.X1, style.bounds.Y1, style.bounds.X2 - style.bounds.X1,
                  style.bounds.Y2 - style.bounds.Y1);
  cairo_clip(cr);
  cairo_translate(cr, style.bounds.X1, style.bounds.Y1);
  cairo_scale(cr, 1.0 / ringCaptionSamples, 1.0 / ringCaptionSamples);
  cairo_set_source_rgb(cr, style.ink[0] / 255.0, style.ink[1] / 255.0, style.ink[2] / 255.0);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  cairo_mask(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

void BM_FrameCairo(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  // The cached artwork as Cairo surfaces: the form without a dial, and the dial strip with its
  // frames stacked from top to bottom (48 pixels wide), both 0x00RRGGBB like CAIRO_FORMAT_RGB24.
  std::vector<uint32_t> form = paintRingForm(ringLogicalHeight, false);
  const std::span<const uint32_t> dials = ringDials();
  std::vector<uint32_t> strip(dials.begin(), dials.end());
  cairo_surface_t* formSurface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(form.data()), CAIRO_FORMAT_RGB24, ringLogicalWidth,
      ringLogicalHeight, ringLogicalWidth * 4);
  cairo_surface_t* stripSurface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(strip.data()), CAIRO_FORMAT_RGB24, dialSize,
      dialSize * dialFrames, dialSize * 4);
  const ringX11FaceSet& faces = ringX11Faces();

  cairo_surface_t* logical =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, ringLogicalWidth, ringLogicalHeight);
  cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_RGB24, ringLogicalWidth * scale,
                                                       ringLogicalHeight * scale);
  cairo_t* cr = cairo_create(logical);
  cairo_t* up = cairo_create(scaled);
  cairo_scale(up, scale, scale);
  size_t i = 0;
  for (auto _ : state) {
    const Frame& frame = kFrames[i++ & 1];
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, formSurface, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, stripSurface, dialLeft, dialTop - frame.glyph * dialSize);
    cairo_rectangle(cr, dialLeft, dialTop, dialSize, dialSize);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    drawCaption(cr, faces[ringX11Bold], "Frequency", ringTitleStyle(false));
    drawCaption(cr, faces[ringX11Regular], frame.readout, ringReadoutStyle());
    cairo_surface_flush(logical);
    if (scale != 1) {
      cairo_set_operator(up, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(up, logical, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(up), CAIRO_FILTER_BILINEAR);
      cairo_paint(up);
      cairo_surface_flush(scaled);
    }
    benchmark::DoNotOptimize(cairo_image_surface_get_data(scale != 1 ? scaled : logical));
  }
  cairo_destroy(up);
  cairo_destroy(cr);
  cairo_surface_destroy(scaled);
  cairo_surface_destroy(logical);
  cairo_surface_destroy(stripSurface);
  cairo_surface_destroy(formSurface);
}
BENCHMARK(BM_FrameCairo)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_NativeOurs(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  ringPicture picture;
  (void)picture.paint(ringLogicalWidth * scale, ringLogicalHeight * scale, false, 0, "10 Hz");
  size_t i = 0;
  for (auto _ : state) {
    const Frame& frame = kFrames[i++ & 1];
    const std::span<const uint8_t> pixels = picture.paint(
        ringLogicalWidth * scale, ringLogicalHeight * scale, false, frame.glyph, frame.readout);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_NativeOurs)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// Copies the rectangle [x0, x1) x [y0, y1) of `from` into the target with SOURCE.
void restoreRect(cairo_t* cr, cairo_surface_t* from, double x0, double y0, double x1, double y1) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, std::floor(x0), std::floor(y0), std::ceil(x1) - std::floor(x0),
                  std::ceil(y1) - std::floor(y0));
  cairo_set_source_surface(cr, from, 0, 0);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The readout from the glyph outlines, placed as drawRingCaption places it.
void cairoCaption(cairo_t* cr, const ringOutlineFace& face, std::string_view text,
                  const ringCaptionStyle& style, double scale) {
  const int boundsWidth = (style.bounds.X2 - style.bounds.X1) * ringCaptionSamples;
  int pen = (boundsWidth - face.textAdvance(text)) / 2;
  const double sample = scale / ringCaptionSamples;
  const double left = style.bounds.X1 * scale;
  const double top = style.bounds.Y1 * scale;
  const double baseline = face.ascender + style.offsetY;
  cairo_save(cr);
  cairo_rectangle(cr, std::floor(left), std::floor(top),
                  std::ceil(style.bounds.X2 * scale) - std::floor(left),
                  std::ceil(style.bounds.Y2 * scale) - std::floor(top));
  cairo_clip(cr);
  cairo_set_source_rgb(cr, style.ink[0] / 255.0, style.ink[1] / 255.0, style.ink[2] / 255.0);
  cairo_new_path(cr);
  for (char c : text) {
    const ringOutlineGlyph& glyph = face.glyphs[static_cast<unsigned char>(c)];
    const double originX = left + pen * sample;
    auto x = [&](int16_t v) { return originX + v / 64.0 * sample; };
    auto y = [&](int16_t v) { return top + (baseline - v / 64.0) * sample; };
    double lastX = 0, lastY = 0;
    for (const ringOutlineCommand& command : glyph.commands) {
      const auto& p = command.points;
      switch (command.op) {
        case 0:
          cairo_close_path(cr);
          cairo_move_to(cr, x(p[0]), y(p[1]));
          lastX = x(p[0]);
          lastY = y(p[1]);
          break;
        case 1:
          cairo_line_to(cr, x(p[0]), y(p[1]));
          lastX = x(p[0]);
          lastY = y(p[1]);
          break;
        case 2: {
          // The quadratic as a cubic with the same shape.
          const double cx = x(p[0]), cy = y(p[1]), ex = x(p[2]), ey = y(p[3]);
          cairo_curve_to(cr, lastX + 2.0 / 3 * (cx - lastX), lastY + 2.0 / 3 * (cy - lastY),
                         ex + 2.0 / 3 * (cx - ex), ey + 2.0 / 3 * (cy - ey), ex, ey);
          lastX = ex;
          lastY = ey;
          break;
        }
        default:
          cairo_curve_to(cr, x(p[0]), y(p[1]), x(p[2]), y(p[3]), x(p[4]), y(p[5]));
          lastX = x(p[4]);
          lastY = y(p[5]);
          break;
      }
    }
    cairo_close_path(cr);
    pen += glyph.advance;
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
  cairo_restore(cr);
}

void BM_NativeCairo(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const int width = ringLogicalWidth * scale;
  const int height = ringLogicalHeight * scale;
  // The cached form at the physical size: our picture without the indicator and the readout.
  ringPicture picture;
  const std::span<const uint8_t> rgba = picture.paint(width, height, false, -1, "");
  std::vector<uint32_t> form(static_cast<size_t>(width) * height);
  for (size_t p = 0; p < form.size(); ++p) {
    form[p] = uint32_t{rgba[p * 4]} << 16 | uint32_t{rgba[p * 4 + 1]} << 8 | rgba[p * 4 + 2];
  }
  cairo_surface_t* formSurface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(form.data()), CAIRO_FORMAT_RGB24, width, height, width * 4);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(target);
  cairo_set_source_surface(cr, formSurface, 0, 0);
  cairo_paint(cr);
  const ringOutlineFace& face = ringOutlines()[0];
  const ringCaptionStyle style = ringReadoutStyle();
  size_t i = 0;
  for (auto _ : state) {
    const Frame& frame = kFrames[i++ & 1];
    restoreRect(cr, formSurface, dialLeft * scale, dialTop * scale, (dialLeft + dialSize) * scale,
                (dialTop + dialSize) * scale);
    const double a = dialIndicatorDegrees(frame.glyph) * std::numbers::pi / 180;
    cairo_new_path(cr);
    cairo_arc(cr, (dialLeft + dialSize / 2.0 + 10.5 * std::sin(a)) * scale,
              (dialTop + dialSize / 2.0 - 10.5 * std::cos(a)) * scale, 2.3 * scale, 0,
              2 * std::numbers::pi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    restoreRect(cr, formSurface, 19 * scale, style.bounds.Y1 * scale, 128 * scale,
                style.bounds.Y2 * scale);
    cairoCaption(cr, face, frame.readout, style, scale);
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(target);
  cairo_surface_destroy(formSurface);
}
BENCHMARK(BM_NativeCairo)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvane::ringmod

BENCHMARK_MAIN();
