// The weight table of an image filter: 256 subpixel phases per source pixel over the filter's
// diameter, in fixed point with 14 fraction bits (16384 is 1.0).
#pragma once

#include <cstdint>
#include <vector>

#include "render/image/image_filters.h"

namespace orvane::render {

inline constexpr int kImageSubpixelShift = 8;
inline constexpr int kImageSubpixelScale = 1 << kImageSubpixelShift;  // 256
inline constexpr int kImageSubpixelMask = kImageSubpixelScale - 1;
inline constexpr int kImageFilterShift = 14;
inline constexpr int kImageFilterScale = 1 << kImageFilterShift;  // 16384

class ImageFilterLUT {
 public:
  ImageFilterLUT() = default;
  ImageFilterLUT(const ImageFilterFunction& filter, bool normalize) {
    Calculate(filter, normalize);
  }

  // Samples the filter at every 1/256 pixel and mirrors it around the table's centre.
  void Calculate(const ImageFilterFunction& filter, bool normalize = true);
  // Makes the weights of every subpixel phase sum to 16384, then mirrors the left half onto the
  // right (which may leave a phase of an asymmetrically corrected filter one unit off).
  void Normalize();

  double Radius() const { return radius; }
  int Diameter() const { return diameter; }
  int Start() const { return start; }
  // diameter x 256 weights; entry 256 x diameter / 2 + d stands for the distance d / 256.
  const int16_t* WeightArray() const { return weightArray.data(); }
  int Size() const { return diameter << kImageSubpixelShift; }

  double radius = 0;
  int diameter = 0;
  int start = 0;
  std::vector<int16_t> weightArray;
};

}  // namespace orvane::render
