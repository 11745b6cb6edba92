#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/context.h"
#include "render/errors.h"
#include "render/image/image.h"
#include "render/image/image_filters.h"

namespace orvane::render {
namespace {

// A W x H image of opaque pixels with varied, reproducible channels.
std::vector<uint8_t> opaquePattern(int w, int h) {
  std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
  uint32_t state = 12345;
  for (size_t i = 0; i < bytes.size(); ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(state >> 16);
  }
  return bytes;
}

TEST(TransformImage, OneToOneReproducesEveryPixel) {
  struct Case {
    const char* name;
    int w, h;
    int filter;
    int resample;
  };
  // Interpolating filters (weight 1 at distance 0, 0 at every other whole distance) must give
  // the source back exactly when the sample positions fall on pixel centres.
  const Case cases[] = {
      {"bilinear", 7, 5, ImageFilterBilinear, NoResample},
      {"bilinear wide", 64, 3, ImageFilterBilinear, NoResample},
      {"nearest", 7, 5, ImageFilterNone, NoResample},
      {"hanning 2x2", 7, 5, ImageFilterHanning, NoResample},
      {"hermite 2x2", 7, 5, ImageFilterHermite, NoResample},
      {"catrom", 7, 5, ImageFilterCatrom, NoResample},
      {"spline16", 7, 5, ImageFilterSpline16, NoResample},
      {"spline36", 7, 5, ImageFilterSpline36, NoResample},
      {"sinc", 7, 5, ImageFilterSinc, NoResample},
      {"lanczos", 7, 5, ImageFilterLanczos, NoResample},
      {"blackman", 7, 5, ImageFilterBlackman, NoResample},
      {"bilinear resampled", 7, 5, ImageFilterBilinear, ResampleAlways},
      {"lanczos resampled", 7, 5, ImageFilterLanczos, ResampleAlways},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> src = opaquePattern(c.w, c.h);
    Image img = NewImage(src, c.w, c.h, c.w * 4);
    Context ctx(c.w, c.h);
    ctx.GetCanvas2D().ImageFilter(c.filter);
    ctx.GetCanvas2D().ImageResample(c.resample);
    Error err = ctx.GetCanvas2D().TransformImageSimple(&img, 0, 0, c.w, c.h);
    ASSERT_FALSE(err) << err.Message();
    std::span<const uint8_t> got = ctx.Data();
    ASSERT_EQ(got.size(), src.size());
    for (size_t i = 0; i < src.size(); ++i) {
      ASSERT_EQ(got[i], src[i]) << "pixel " << i / 4 % c.w << "," << i / 4 / c.w << " byte "
                                << i % 4;
    }
  }
}

// A 2 x 1 black-white image stretched to 4 pixels: the sample positions -0.25, 0.25, 0.75 and
// 1.25 (clamped at the edges) give red 0, 64, 191, 255. The target is two rows high because
// a target one pixel high draws nothing; the second row stays untouched.
TEST(TransformImage, BilinearUpscaleOfTwoPixels) {
  struct Case {
    const char* name;
    int filter;
    uint8_t want[4];
  };
  const Case cases[] = {
      {"bilinear", ImageFilterBilinear, {0, 64, 191, 255}},
      {"nearest", ImageFilterNone, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> src = {0, 0, 0, 255, 255, 255, 255, 255};
    Image img = NewImage(src, 2, 1, 8);
    Context ctx(4, 2);
    ctx.GetCanvas2D().ImageFilter(c.filter);
    ASSERT_FALSE(ctx.GetCanvas2D().TransformImageSimple(&img, 0, 0, 4, 1));
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(x);
      const uint8_t* p = ctx.Data().data() + x * 4;
      EXPECT_EQ(p[0], c.want[x]);
      EXPECT_EQ(p[1], c.want[x]);
      EXPECT_EQ(p[2], c.want[x]);
      EXPECT_EQ(p[3], 255);
      const uint8_t* below = p + 16;
      EXPECT_EQ(below[0] | below[1] | below[2] | below[3], 0);
    }
  }
}

TEST(TransformImage, PixelsOutsideTheDestinationKeepTheirBytes) {
  Context ctx(10, 8);
  for (size_t i = 0; i < ctx.Data().size(); ++i) ctx.Data()[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> before(ctx.Data().begin(), ctx.Data().end());
  std::vector<uint8_t> src = opaquePattern(4, 3);
  Image img = NewImage(src, 4, 3, 16);
  ASSERT_FALSE(ctx.GetCanvas2D().TransformImageSimple(&img, 3, 2, 7, 5));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      bool inside = x >= 3 && x < 7 && y >= 2 && y < 5;
      for (int b = 0; b < 4; ++b) {
        size_t i = (static_cast<size_t>(y) * 10 + x) * 4 + b;
        size_t s = (static_cast<size_t>(y - 2) * 4 + (x - 3)) * 4 + b;
        ASSERT_EQ(ctx.Data()[i], inside ? src[s] : before[i]) << x << "," << y << " byte " << b;
      }
    }
  }
  // The destination rectangle stays in the engine's path.
  EXPECT_EQ(ctx.GetCanvas2D().Path().TotalVertices(), 5u);
}

// The image pass blends premultiplied colours: a half-transparent source pixel over an opaque
// background.
TEST(TransformImage, BlendsPremultipliedColours) {
  Context ctx(2, 2);
  for (size_t i = 0; i < ctx.Data().size(); i += 4) {
    ctx.Data()[i] = ctx.Data()[i + 1] = ctx.Data()[i + 2] = 100;
    ctx.Data()[i + 3] = 255;
  }
  std::vector<uint8_t> src(16);
  for (size_t i = 0; i < src.size(); i += 4) src[i] = 50, src[i + 3] = 128;
  Image img = NewImage(src, 2, 2, 8);
  ASSERT_FALSE(ctx.GetCanvas2D().TransformImageSimple(&img, 0, 0, 2, 2));
  // c = s + d - d x 128 / 255: red 50 + 100 - 50, green and blue 0 + 100 - 50, alpha 255.
  for (size_t i = 0; i < ctx.Data().size(); i += 4) {
    EXPECT_EQ(ctx.Data()[i], 100);
    EXPECT_EQ(ctx.Data()[i + 1], 50);
    EXPECT_EQ(ctx.Data()[i + 2], 50);
    EXPECT_EQ(ctx.Data()[i + 3], 255);
  }
}

TEST(TransformImage, ShrinkingWithResamplingAveragesTheSource) {
  // A one-pixel checkerboard 12 x 12 shrunk to 4 x 4 (3:1): resampling spreads the filter over
  // three source pixels per target pixel, so every result is close to mid grey.
  std::vector<uint8_t> src(12 * 12 * 4);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      uint8_t v = (x + y) % 2 ? 255 : 0;
      uint8_t* p = &src[(y * 12 + x) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  Image img = NewImage(src, 12, 12, 48);
  Context ctx(4, 4);
  ctx.GetCanvas2D().ImageResample(ResampleAlways);
  ASSERT_FALSE(ctx.GetCanvas2D().TransformImageSimple(&img, 0, 0, 4, 4));
  for (size_t i = 0; i < ctx.Data().size(); i += 4) {
    EXPECT_NEAR(ctx.Data()[i], 127, 32) << i / 4;
    EXPECT_EQ(ctx.Data()[i + 3], 255);
  }
}

TEST(TransformImage, BadArgumentsFailAndDrawNothing) {
  std::vector<uint8_t> src = opaquePattern(3, 2);
  Image img = NewImage(src, 3, 2, 12);
  struct Case {
    const char* name;
    const Image* img;
    int x1, y1, x2, y2;
    const char* message;
  };
  const Case cases[] = {
      {"x2 beyond the width", &img, 0, 0, 4, 2, "invalid source rectangle bounds"},
      {"y2 beyond the height", &img, 0, 0, 3, 3, "invalid source rectangle bounds"},
      {"negative x1", &img, -1, 0, 3, 2, "invalid source rectangle bounds"},
      {"negative y1", &img, 0, -1, 3, 2, "invalid source rectangle bounds"},
      {"no image", nullptr, 0, 0, 3, 2, "image is nil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Context ctx(6, 4);
    Error err = ctx.GetCanvas2D().TransformImage(c.img, c.x1, c.y1, c.x2, c.y2, 0, 0, 6, 4);
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Message(), c.message);
    for (uint8_t b : ctx.Data()) ASSERT_EQ(b, 0);
  }
  Context ctx(6, 4);
  Error err = ctx.GetCanvas2D().TransformImageSimple(nullptr, 0, 0, 6, 4);
  EXPECT_TRUE(Is(err, ErrImageNil));
  EXPECT_TRUE(
      Is(ctx.GetCanvas2D().TransformImage(&img, 0, 0, 4, 2, 0, 0, 6, 4), ErrInvalidSourceRect));
}

// The image blend colour's alpha scales every sampled channel; a blend mode other than 3
// composes the sampled colour with the tint first.
TEST(TransformImage, ImageBlendColorAndMode) {
  struct Case {
    const char* name;
    int mode;
    Rgba8 tint;
    uint8_t want[4];
  };
  const Case cases[] = {
      {"plain", 3, {0, 0, 0, 255}, {200, 100, 50, 255}},
      {"half alpha", 3, {0, 0, 0, 128}, {100, 50, 25, 128}},
      {"src (mode 2): the opaque tint", 2, {9, 8, 7, 255}, {9, 8, 7, 255}},
      {"clear (mode 1): nothing drawn", 1, {9, 8, 7, 255}, {0, 0, 0, 0}},
      {"mode 77: op 3, src-over of the opaque tint", 77, {9, 8, 7, 255}, {9, 8, 7, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> src;
    for (int i = 0; i < 4; ++i) src.insert(src.end(), {200, 100, 50, 255});
    Image img = NewImage(src, 2, 2, 8);
    Context ctx(2, 2);
    ctx.GetCanvas2D().ImageBlendMode(c.mode);
    ctx.GetCanvas2D().ImageBlendColor(c.tint);
    ASSERT_FALSE(ctx.GetCanvas2D().TransformImageSimple(&img, 0, 0, 2, 2));
    for (int b = 0; b < 4; ++b) EXPECT_EQ(ctx.Data()[b], c.want[b]) << b;
  }
}

// An empty source rectangle, or a transform that collapses the destination, has no inverse
// mapping: nothing is drawn and nothing fails.
TEST(TransformImage, DegenerateMappingsDrawNothing) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    TransAffine transform;
  };
  const Case cases[] = {
      {"empty source width", 1, 0, 1, 2, TransAffine{}},
      {"empty source height", 0, 1, 3, 1, TransAffine{}},
      {"collapsing transform", 0, 0, 3, 2, TransAffine{0, 0, 0, 0, 1, 1}},
  };
  std::vector<uint8_t> src = opaquePattern(3, 2);
  Image img = NewImage(src, 3, 2, 12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Context ctx(6, 4);
    ctx.GetCanvas2D().SetTransform(c.transform);
    EXPECT_FALSE(ctx.GetCanvas2D().TransformImage(&img, c.x1, c.y1, c.x2, c.y2, 0, 0, 6, 4));
    for (uint8_t b : ctx.Data()) ASSERT_EQ(b, 0);
  }
}

TEST(TransformImage, ImageWithoutBytesIsRefused) {
  Image empty = NewImage({}, 0, 0, 0);
  Context ctx(4, 4);
  Error err = ctx.GetCanvas2D().TransformImageSimple(&empty, 0, 0, 4, 4);
  EXPECT_EQ(err.Message(), "image or image buffer is nil");
}

}  // namespace
}  // namespace orvane::render
