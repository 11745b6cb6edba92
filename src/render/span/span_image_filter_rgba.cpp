#include "render/span/span_image_filter_rgba.h"

namespace orvane::render {
namespace {

uint8_t clampChannel(int v, int limit) {
  if (v < 0) return 0;
  return static_cast<uint8_t>(v > limit ? limit : v);
}

// The weighted sum of the diameter x diameter pixels around the subpixel position (xh, yh)
// (pixel centres at multiples of 256). The weight of a pixel at distance d subpixels is the
// table entry of phase (256 - d) mod 256, so each phase uses weights that sum to 16384.
Rgba8 filterAt(imagePixelFormat& source, const ImageFilterLUT& lut, int xh, int yh) {
  const int16_t* weights = lut.WeightArray();
  const int diameter = lut.Diameter();
  const int size = lut.Size();
  const int xl = xh >> kImageSubpixelShift, yl = yh >> kImageSubpixelShift;
  const int fx = xh & kImageSubpixelMask, fy = yh & kImageSubpixelMask;
  auto weightAt = [&](int idx) { return static_cast<int>(weights[idx >= size ? 0 : idx]); };

  int acc[4] = {kImageFilterScale / 2, kImageFilterScale / 2, kImageFilterScale / 2,
                kImageFilterScale / 2};
  const uint8_t* p = source.Span(xl + lut.Start(), yl + lut.Start(), diameter);
  for (int j = 0;;) {
    int wy = weightAt(kImageSubpixelScale - fy + j * kImageSubpixelScale);
    for (int i = 0;;) {
      int w = (wy * weightAt(kImageSubpixelScale - fx + i * kImageSubpixelScale) +
               kImageFilterScale / 2) >>
              kImageFilterShift;
      for (int c = 0; c < 4; ++c) acc[c] += w * p[c];
      if (++i == diameter) break;
      p = source.NextX();
    }
    if (++j == diameter) break;
    p = source.NextY();
  }
  // Negative lobes can overshoot: keep the result a valid premultiplied colour.
  uint8_t a = clampChannel(acc[3] >> kImageFilterShift, 255);
  return Rgba8{clampChannel(acc[0] >> kImageFilterShift, a),
               clampChannel(acc[1] >> kImageFilterShift, a),
               clampChannel(acc[2] >> kImageFilterShift, a), a};
}

}  // namespace

void SpanImageFilterRGBANN::Generate(std::span<Rgba8> colors, int x, int y) {
  if (colors.empty()) return;
  interpolator->Begin(x + dxDbl, y + dyDbl, static_cast<int>(colors.size()));
  for (Rgba8& c : colors) {
    int sx, sy;
    interpolator->Coordinates(&sx, &sy);
    const uint8_t* p = source->Span(sx >> kImageSubpixelShift, sy >> kImageSubpixelShift, 1);
    c = Rgba8{p[0], p[1], p[2], p[3]};
    interpolator->Next();
  }
}

void SpanImageFilterRGBABilinear::Generate(std::span<Rgba8> colors, int x, int y) {
  if (colors.empty()) return;
  interpolator->Begin(x + dxDbl, y + dyDbl, static_cast<int>(colors.size()));
  for (Rgba8& c : colors) {
    int xh, yh;
    interpolator->Coordinates(&xh, &yh);
    xh -= dxInt;
    yh -= dyInt;
    const int xl = xh >> kImageSubpixelShift, yl = yh >> kImageSubpixelShift;
    const unsigned fx = xh & kImageSubpixelMask, fy = yh & kImageSubpixelMask;

    unsigned acc[4] = {32768, 32768, 32768, 32768};  // 256 x 256 / 2: rounds the >> 16
    auto add = [&acc](const uint8_t* p, unsigned w) {
      for (int i = 0; i < 4; ++i) acc[i] += w * p[i];
    };
    add(source->Span(xl, yl, 2), (256 - fx) * (256 - fy));
    add(source->NextX(), fx * (256 - fy));
    add(source->NextY(), (256 - fx) * fy);
    add(source->NextX(), fx * fy);

    auto channel = [](unsigned v) {
      v >>= 16;
      return static_cast<uint8_t>(v > 255 ? 255 : v);
    };
    c = Rgba8{channel(acc[0]), channel(acc[1]), channel(acc[2]), channel(acc[3])};
    interpolator->Next();
  }
}

void SpanImageFilterRGBA2x2::Generate(std::span<Rgba8> colors, int x, int y) {
  if (colors.empty() || filter == nullptr || filter->Diameter() != 2) return;
  interpolator->Begin(x + dxDbl, y + dyDbl, static_cast<int>(colors.size()));
  for (Rgba8& c : colors) {
    int xh, yh;
    interpolator->Coordinates(&xh, &yh);
    c = filterAt(*source, *filter, xh - dxInt, yh - dyInt);
    interpolator->Next();
  }
}

void SpanImageFilterRGBA::Generate(std::span<Rgba8> colors, int x, int y) {
  if (colors.empty() || filter == nullptr || filter->Diameter() <= 0) return;
  interpolator->Begin(x + dxDbl, y + dyDbl, static_cast<int>(colors.size()));
  for (Rgba8& c : colors) {
    int xh, yh;
    interpolator->Coordinates(&xh, &yh);
    c = filterAt(*source, *filter, xh - dxInt, yh - dyInt);
    interpolator->Next();
  }
}

}  // namespace orvane::render
