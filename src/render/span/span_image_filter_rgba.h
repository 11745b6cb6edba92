// The RGBA image samplers: nearest neighbour, bilinear, and the table-weighted 2 x 2 and
// general ones.
#pragma once

#include <cstdint>
#include <vector>

#include "render/span/span_image_filter.h"

namespace orvane::render {

// The source pixel under each interpolated position (no half-pixel correction).
class SpanImageFilterRGBANN final : public SpanImageFilter {
 public:
  SpanImageFilterRGBANN(imagePixelFormat& src, SpanInterpolatorLinear& inter)
      : SpanImageFilter(src, inter, nullptr) {}
  void Generate(std::span<Rgba8> colors, int x, int y) override;
};

// Weights the four pixels around each position by their overlap, in 1/256 pixel.
class SpanImageFilterRGBABilinear final : public SpanImageFilter {
 public:
  SpanImageFilterRGBABilinear(imagePixelFormat& src, SpanInterpolatorLinear& inter)
      : SpanImageFilter(src, inter, nullptr) {}
  void Generate(std::span<Rgba8> colors, int x, int y) override;

 private:
  // The span of one source row pair (no rotation): false when it does not apply.
  bool generateRow(std::span<Rgba8> colors);

  // The two source rows blended vertically, 4 lanes of 16 bits per source column.
  std::vector<uint16_t> rowBlend_;
  // The horizontal positions of the last row's pixels (scratch index of the left column and
  // 8-bit fraction) with the stepper state they came from: rows of an axis-aligned mapping
  // repeat them, and then reuse them.
  struct RowSteps {
    int y = 0, lft = 0, rem = 0, mod = 0, cnt = 0;
    int64_t first = 0;  // the scratch's first column
    size_t n = 0;
    friend bool operator==(const RowSteps&, const RowSteps&) = default;
  };
  RowSteps steps_;
  bool stepsValid_ = false;
  Dda2LineInterpolator stepsEnd_;
  std::vector<int32_t> stepColumn_;
  std::vector<int32_t> stepFraction_;
};

// Weights the 2 x 2 pixels around each position with a weight table of diameter 2.
class SpanImageFilterRGBA2x2 final : public SpanImageFilter {
 public:
  SpanImageFilterRGBA2x2(imagePixelFormat& src, SpanInterpolatorLinear& inter,
                         const ImageFilterLUT& lut)
      : SpanImageFilter(src, inter, &lut) {}
  void Generate(std::span<Rgba8> colors, int x, int y) override;
};

// Weights the diameter x diameter pixels around each position with the weight table.
class SpanImageFilterRGBA final : public SpanImageFilter {
 public:
  SpanImageFilterRGBA(imagePixelFormat& src, SpanInterpolatorLinear& inter,
                      const ImageFilterLUT& lut)
      : SpanImageFilter(src, inter, &lut) {}
  void Generate(std::span<Rgba8> colors, int x, int y) override;
};

}  // namespace orvane::render
