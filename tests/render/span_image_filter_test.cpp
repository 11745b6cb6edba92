#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "render/image/image.h"
#include "render/image/image_filter_lut.h"
#include "render/image/image_filters.h"
#include "render/span/span_image_filter_rgba.h"
#include "render/span/span_image_resample_rgba_affine.h"

namespace orvane::render {
namespace {

std::vector<uint8_t> randomImage(int w, int h, uint32_t seed) {
  std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
  for (uint8_t& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}

// The bilinear rule written out: four clamped reads weighted by (256 - fx)(256 - fy),
// fx (256 - fy), (256 - fx) fy and fx fy, plus 32768, shifted right by 16.
Rgba8 reference(const std::vector<uint8_t>& img, int w, int h, int xh, int yh) {
  xh -= 128;
  yh -= 128;
  int xl = xh >> 8, yl = yh >> 8;
  unsigned fx = xh & 255, fy = yh & 255;
  auto at = [&](int x, int y, int c) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return static_cast<unsigned>(img[(static_cast<size_t>(y) * w + x) * 4 + c]);
  };
  uint8_t out[4];
  for (int c = 0; c < 4; ++c) {
    unsigned v = 32768 + (256 - fx) * (256 - fy) * at(xl, yl, c) +
                 fx * (256 - fy) * at(xl + 1, yl, c) + (256 - fx) * fy * at(xl, yl + 1, c) +
                 fx * fy * at(xl + 1, yl + 1, c);
    out[c] = static_cast<uint8_t>(std::min(v >> 16, 255u));
  }
  return Rgba8{out[0], out[1], out[2], out[3]};
}

// Inside the image and across its edges, under scaling, rotation and shear, the sampler gives
// exactly the bytes of the written-out rule at the interpolated positions.
TEST(SpanImageFilterRGBABilinear, MatchesTheRuleEverywhere) {
  struct Case {
    const char* name;
    TransAffine dstToSrc;
  };
  const Case cases[] = {
      {"upscale 2.37", TransAffine{1 / 2.37, 0, 0, 1 / 2.37, -1.3, -0.7}},
      {"downscale 3.1", TransAffine{3.1, 0, 0, 3.1, -4, -2}},
      {"rotated", TransAffine::Rotation(0.3)},
      {"sheared and moved", TransAffine{0.8, 0.25, -0.4, 0.9, -3.5, 2.25}},
      // Rows stay rows but each starts a fraction further along: the row sampler's positions
      // of one row must not serve the next.
      {"rows sheared, upscale", TransAffine{1 / 2.37, 0, 0.07, 1 / 2.37, -1.3, -0.7}},
      {"rows sheared, downscale", TransAffine{1.7, 0, -0.3, 1.2, 2, -1}},
      {"rows sheared by whole pixels", TransAffine{0.5, 0, 1, 0.5, 0, 0}},
      {"columns sheared only", TransAffine{1 / 2.37, 0.07, 0, 1 / 2.37, -1.3, -0.7}},
  };
  const int w = 13, h = 9;
  std::vector<uint8_t> src = randomImage(w, h, 7);
  Image img = NewImage(src, w, h, w * 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpanInterpolatorLinear sampler(c.dstToSrc), probe(c.dstToSrc);
    imagePixelFormat source(&img);
    SpanImageFilterRGBABilinear filter(source, sampler);
    for (int y = -3; y < 30; ++y) {
      std::vector<Rgba8> colors(41);  // odd: the last pixel has no partner
      filter.Generate(colors, -5, y);
      probe.Begin(-5 + 0.5, y + 0.5, 41);
      for (int i = 0; i < 41; ++i) {
        int xh, yh;
        probe.Coordinates(&xh, &yh);
        ASSERT_EQ(colors[i], reference(src, w, h, xh, yh)) << "x " << i - 5 << " y " << y;
        probe.Next();
      }
    }
  }
}

TEST(SpanImageFilterRGBABilinear, ImageWithoutBytesReadsTransparent) {
  Image empty = NewImage({}, 4, 4, 16);
  TransAffine identity;
  SpanInterpolatorLinear inter(identity);
  imagePixelFormat source(&empty);
  SpanImageFilterRGBABilinear filter(source, inter);
  std::vector<Rgba8> colors(3, Rgba8{1, 2, 3, 4});
  filter.Generate(colors, 0, 0);
  for (const Rgba8& c : colors) EXPECT_EQ(c, (Rgba8{0, 0, 0, 0}));
}

// The resampling filter widens by the mapping's shrink per axis, each axis within 1 and the scale
// limit, whatever the mapping: one axis shrunk beyond all measure and the other stretched as
// much (their product within the limit) once asked for a widening far beyond the int range.
TEST(SpanImageResampleAffine, WideningStaysWithinTheScaleLimitPerAxis) {
  struct Case {
    const char* name;
    TransAffine dstToSrc;
    int rx, ry;  // in 1/256
  };
  const Case cases[] = {
      {"none", TransAffine{}, 256, 256},
      {"shrunk by 3 and 2", TransAffine{3, 0, 0, 2, 0, 0}, 768, 512},
      {"shrunk beyond the limit", TransAffine{100, 0, 0, 100, 0, 0}, 3620, 3620},
      {"one axis 1e69, the other 1e-69", TransAffine{1e69, 0, 0, 1e-69, 0, 0}, 51200, 256},
      {"not a number", TransAffine{std::nan(""), 0, 0, 1, 0, 0}, 256, 256},
  };
  const ImageFilterLUT lut(BilinearFilter{}, true);
  std::vector<uint8_t> src = randomImage(4, 4, 3);
  Image img = NewImage(src, 4, 4, 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpanInterpolatorLinear interpolator(c.dstToSrc);
    imagePixelFormat source(&img);
    SpanImageResampleRGBAAffine filter(source, interpolator, lut);
    filter.Prepare();
    EXPECT_EQ(filter.rx, c.rx);
    EXPECT_EQ(filter.ry, c.ry);
    std::vector<Rgba8> colors(8);
    filter.Generate(colors, 0, 0);
  }
}

}  // namespace
}  // namespace orvane::render
