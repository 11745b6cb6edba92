/*
 * Samples a filter into a fixed-point table symmetric around its middle entry. Calculate fills the
 * table and then, on request, has Normalize correct each subpixel phase, so that the weights
 * applied together add up to 1.0.
 */
#include "render/image/image_filter_lut.h"

#include <cmath>

#include "render/basics/rounding.h"

namespace orvane::render {
void ImageFilterLUT::Calculate(const ImageFilterFunction& filter, bool normalize) {
  radius = filter.Radius();
  diameter = 2 * static_cast<int>(std::ceil(radius));
  // Offset of the first source pixel covered: diameter 4 gives -1.
  start = -(diameter / 2 - 1);
  size_t size = static_cast<size_t>(diameter) << kImageSubpixelShift;
  if (weightArray.size() < size) weightArray.resize(size);

  int pivot = diameter << (kImageSubpixelShift - 1);
  for (int i = 0; i < pivot; ++i) {
    // x is never negative but can pass a fractional radius: radius 1.5 gives diameter 4 and x up
    // to 511/256, so the filter itself must return 0 there.
    double x = static_cast<double>(i) / kImageSubpixelScale;
    auto v = static_cast<int16_t>(RoundToInt(filter.CalcWeight(x) * kImageFilterScale));
    weightArray[pivot + i] = v;
    weightArray[pivot - i] = v;
  }
  // The loop stops short of entry 0, which has no mirror partner, so it copies the outermost
  // weight.
  weightArray[0] = weightArray[size - 1];
  if (normalize) Normalize();
}

void ImageFilterLUT::Normalize() {
  // A corrected phase that still misses the sum is scaled again; real filters settle in one or
  // two rounds, the bound only guards against a degenerate table.
  constexpr int kMaxRounds = 64;
  int flip = 1;
  for (int i = 0; i < kImageSubpixelScale; ++i) {
    for (int round = 0; round < kMaxRounds; ++round) {
      int sum = 0;
      for (int j = 0; j < diameter; ++j) sum += weightArray[j * kImageSubpixelScale + i];
      // An empty phase cannot be scaled and would divide by zero.
      if (sum == kImageFilterScale || sum == 0) break;

      double k = static_cast<double>(kImageFilterScale) / sum;
      sum = 0;
      for (int j = 0; j < diameter; ++j) {
        int16_t& w = weightArray[j * kImageSubpixelScale + i];
        w = static_cast<int16_t>(RoundToInt(w * k));
        sum += w;
      }

      // Spread the rounding error over the central entries, alternating sides.
      int error = sum - kImageFilterScale;
      int step = error > 0 ? -1 : 1;
      for (int j = 0; j < diameter && error != 0; ++j) {
        // With diameter 4 and flip at 1, the entries visited are 2, 2, 1, 3.
        int idx = flip ? diameter / 2 - j / 2 : diameter / 2 + j / 2;
        int16_t& w = weightArray[idx * kImageSubpixelScale + i];
        if (w < kImageFilterScale) {
          w = static_cast<int16_t>(w + step);
          error += step;
        }
        flip ^= 1;
      }
    }
  }

  int pivot = diameter << (kImageSubpixelShift - 1);
  for (int i = 0; i < pivot; ++i) weightArray[pivot + i] = weightArray[pivot - i];
  weightArray[0] = weightArray[(diameter << kImageSubpixelShift) - 1];
}

}  // namespace orvane::render
