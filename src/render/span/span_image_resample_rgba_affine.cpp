/*
 * Averages, for each span pixel, the source pixels that a widened weight table covers. Prepare
 * turns the interpolator's matrix and the blur into a widening per axis and its inverse; Generate
 * only reads these, so Prepare has to run again after the matrix, blur or scale limit changes.
 * Generate steps the interpolator along the span, walks the source window around each position and
 * divides the weighted sums by the total weight.
 */
#include "render/span/span_image_resample_rgba_affine.h"

#include <cmath>

#include "render/basics/rounding.h"

namespace orvane::render {
namespace {

uint8_t clampWideChannel(int64_t v, int64_t limit) {
  if (v < 0) return 0;
  return static_cast<uint8_t>(v > limit ? limit : v);
}

// Floor division by a positive divisor.
int floorDiv(int64_t a, int64_t b) {
  // -1 / 256 gives -1 here, where plain division would give 0.
  return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b));
}

}  // namespace

void SpanImageResampleAffine::Prepare() {
  const TransAffine& m = interpolator->transformer;
  double scaleX = std::sqrt(m.SX * m.SX + m.SHX * m.SHX);
  double scaleY = std::sqrt(m.SHY * m.SHY + m.SY * m.SY);
  double sx = scaleX * blurX, sy = scaleY * blurY;
  if (sx * sy > scaleLimit) {
    // Both axes are reduced by the same factor, which keeps their ratio: 40 x 20 against a limit
    // of 200 gives k = 0.5 and so 20 x 10.
    double k = std::sqrt(scaleLimit / (sx * sy));
    sx *= k;
    sy *= k;
  }
  // Each scale stays within 1...scaleLimit (not-a-number becomes 1): a mapping that squeezes
  // one axis and stretches the other beyond all measure widens the filter no further.
  sx = !(sx > 1) ? 1 : (sx < scaleLimit ? sx : scaleLimit);
  sy = !(sy > 1) ? 1 : (sy < scaleLimit ? sy : scaleLimit);
  rx = RoundToInt(sx * kImageSubpixelScale);
  ry = RoundToInt(sy * kImageSubpixelScale);
  rxInv = RoundToInt(kImageSubpixelScale / sx);
  ryInv = RoundToInt(kImageSubpixelScale / sy);
}

void SpanImageResampleRGBAAffine::Generate(std::span<Rgba8> colors, int x, int y) {
  if (colors.empty() || filter == nullptr || filter->Diameter() <= 0) return;
  const int16_t* weights = filter->WeightArray();
  const int size = filter->Size();
  const int pivot = size / 2;
  // The widened filter reaches pivot x rx / 256 subpixels either side of the sample.
  const int64_t reachX = static_cast<int64_t>(pivot) * rx / kImageSubpixelScale;
  const int64_t reachY = static_cast<int64_t>(pivot) * ry / kImageSubpixelScale;

  auto weightAt = [&](int64_t distance, int inv) {
    // The distance is scaled back to table entries: at a widening of 4 the inverse is 64, so 512
    // subpixels away lands 128 entries from the pivot.
    int64_t idx = pivot + distance * inv / kImageSubpixelScale;
    return idx < 0 || idx >= size ? 0 : static_cast<int>(weights[idx]);
  };

  interpolator->Begin(x + dxDbl, y + dyDbl, static_cast<int>(colors.size()));
  for (Rgba8& c : colors) {
    int xh, yh;
    interpolator->Coordinates(&xh, &yh);
    xh -= dxInt;
    yh -= dyInt;
    // The window starts strictly inside the left reach and ends at or before the right one: xh =
    // 640 with a reach of 256 gives columns 2 to 3.
    int x1 = floorDiv(xh - reachX, kImageSubpixelScale) + 1;
    int x2 = floorDiv(xh + reachX, kImageSubpixelScale);
    int y1 = floorDiv(yh - reachY, kImageSubpixelScale) + 1;
    int y2 = floorDiv(yh + reachY, kImageSubpixelScale);
    // A reach under half a pixel can fall between two columns; taking the pixel under the position
    // keeps the window from being empty.
    if (x2 < x1) x1 = x2 = xh >> kImageSubpixelShift;
    if (y2 < y1) y1 = y2 = yh >> kImageSubpixelShift;

    int64_t acc[4] = {0, 0, 0, 0};
    int64_t total = 0;
    const uint8_t* p = source->Span(x1, y1, x2 - x1 + 1);
    for (int sy = y1;; ++sy) {
      int wy = weightAt(static_cast<int64_t>(sy) * kImageSubpixelScale - yh, ryInv);
      for (int sx = x1;; ++sx) {
        int wx = weightAt(static_cast<int64_t>(sx) * kImageSubpixelScale - xh, rxInv);
        int w = (wy * wx + kImageFilterScale / 2) >> kImageFilterShift;
        for (int i = 0; i < 4; ++i) acc[i] += static_cast<int64_t>(w) * p[i];
        total += w;
        if (sx == x2) break;
        p = source->NextX();
      }
      if (sy == y2) break;
      p = source->NextY();
    }
    if (total <= 0) {
      c = Rgba8{};
    } else {
      auto ch = [&](int64_t v) { return (v + total / 2) / total; };
      // Alpha is computed first because it caps the colour channels, as premultiplied colour
      // requires; rounding or negative weights could push them past it.
      uint8_t a = clampWideChannel(ch(acc[3]), 255);
      c = Rgba8{clampWideChannel(ch(acc[0]), a), clampWideChannel(ch(acc[1]), a),
                clampWideChannel(ch(acc[2]), a), a};
    }
    interpolator->Next();
  }
}

}  // namespace orvane::render
