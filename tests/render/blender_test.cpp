/*
 * Checks the 8-bit blend arithmetic first and then the pixel blenders that use such arithmetic.
 * Multiply, Lerp, Prelerp and DemultiplyPixel are compared with independent formulas, mostly over
 * their whole input range. The blenders are then run on single pixels with hand-worked results,
 * and the plain blender is finally checked against Lerp for opaque destinations. Channels are in
 * R, G, B, A order throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "render/pixfmt/blender/blend_math.h"
#include "render/pixfmt/blender/blender_rgba8.h"
#include "render/pixfmt/blender/blender_rgba8_plain.h"
#include "render/pixfmt/blender/blender_rgba8_plain_fixed.h"
#include "render/pixfmt/blender/blender_rgba8_pre.h"

namespace orvane::render {
namespace {

using Px = std::array<uint8_t, 4>;

// A half would need 2ab to be an odd multiple of 255, which is odd while 2ab is even. So the
// reference never depends on how lround treats ties.
TEST(BlendMath, MultiplyIsCorrectlyRoundedProduct) {
  for (unsigned a = 0; a < 256; ++a) {
    for (unsigned b = 0; b < 256; ++b) {
      // Independent reference: a x b / 255 rounded to nearest (no exact halves occur).
      const unsigned want = static_cast<unsigned>(std::lround(a * b / 255.0));
      ASSERT_EQ(Multiply(a, b), want) << a << " x " << b;
    }
    ASSERT_EQ(Multiply(255, a), a);
    ASSERT_EQ(Multiply(a, 255), a);
    ASSERT_EQ(Multiply(0, a), 0u);
  }
}

TEST(BlendMath, LerpEndsAndMonotoneSteps) {
  for (unsigned p = 0; p < 256; ++p) {
    for (unsigned q = 0; q < 256; ++q) {
      ASSERT_EQ(Lerp(p, q, 0), p);
      ASSERT_EQ(Lerp(p, q, 255), q);
      for (unsigned a = 0; a < 256; ++a) {
        const unsigned v = Lerp(p, q, a);
        // Stays between p and q and within one step of the exact blend.
        ASSERT_LE(v, std::max(p, q));
        ASSERT_GE(v, std::min(p, q));
        // The cast comes before the subtraction because p and q are unsigned: with q = 10 and p =
        // 20, q - p would wrap to a huge value instead of giving -10.
        const double exact = p + (static_cast<double>(q) - p) * a / 255.0;
        ASSERT_LE(std::fabs(v - exact), 1.0) << p << " " << q << " " << a;
      }
    }
  }
}

TEST(BlendMath, PrelerpTowardAlphaEqualsLerpToward255) {
  // The alpha rule alpha + d - d x alpha is d moved toward 255 by alpha.
  for (unsigned d = 0; d < 256; ++d) {
    for (unsigned a = 0; a < 256; ++a) {
      // For d = 100 and a = 128 the left side is 128 + 100 - 50 = 178, and the right side is 100 +
      // 155 x 128 / 255 = 177.8, rounded to 178.
      ASSERT_EQ(Prelerp(d, a, a), Lerp(d, 255, a)) << d << " " << a;
    }
  }
}

// The sum 200 + 200 - 0 = 400 does not saturate; it keeps its low eight bits, 400 - 256 = 144.
TEST(BlendMath, PrelerpKeepsEightBits) { EXPECT_EQ(Prelerp(200, 200, 0), 144u); }

TEST(BlendMath, DemultiplyFloorsAndSaturates) {
  struct Case {
    Px in, want;
  };
  // Alpha 255 leaves the colour alone and alpha 0 clears it. Colours above alpha saturate: 200 x
  // 255 / 128 is 398, stored as 255.
  const Case cases[] = {
      {{10, 20, 30, 255}, {10, 20, 30, 255}},
      {{10, 20, 30, 0}, {0, 0, 0, 0}},
      {{64, 128, 200, 128}, {127, 255, 255, 128}},  // 64 x 255 / 128 = 127.5 -> 127
      {{1, 2, 3, 3}, {85, 170, 255, 3}},
  };
  for (const Case& c : cases) {
    Px p = c.in;
    DemultiplyPixel(p.data());
    EXPECT_EQ(p, c.want);
  }
}

TEST(BlendMath, DemultiplyEqualsIntegerDivisionEverywhere) {
  // Alpha 0 and 255 are left to the table above, since 0 cannot serve as a divisor in the expected
  // value.
  for (unsigned a = 1; a < 255; ++a) {
    for (unsigned c = 0; c < 256; ++c) {
      // Red runs up while blue runs down, so one call checks two different dividends.
      Px p{static_cast<uint8_t>(c), 0, static_cast<uint8_t>(255 - c), static_cast<uint8_t>(a)};
      DemultiplyPixel(p.data());
      ASSERT_EQ(p[0], std::min(255u, c * 255 / a)) << c << " / " << a;
      ASSERT_EQ(p[2], std::min(255u, (255 - c) * 255 / a)) << c << " / " << a;
    }
  }
}

// Takes the destination by value and returns the blended copy. Every instantiation has the same
// signature, which lets the table below hold different blenders as plain function pointers.
template <class Blender>
Px blend(Px p, Px src, unsigned cover) {
  Blender::BlendPix(p.data(), src[0], src[1], src[2], src[3], cover);
  return p;
}

TEST(Blenders, KnownResults) {
  struct Case {
    const char* name;
    Px (*fn)(Px, Px, unsigned);
    Px dst, src;
    unsigned cover;
    Px want;
  };
  // Cover scales the source before blending: in "pre cover scales source", 200 x 128 / 255 rounds
  // to 100 and alpha 255 becomes 128. The same white over opaque black at cover 128 gives 128 with
  // the plain blender but 127 with the fixed one, which drops the fraction of 127.75.
  const Case cases[] = {
      // Red at half cover into transparent black: the lerped red 128 is demultiplied by 128.
      {"plain into transparent",
       blend<BlenderRGBA8Plain>,
       {0, 0, 0, 0},
       {255, 0, 0, 255},
       128,
       {255, 0, 0, 128}},
      {"plain into opaque",
       blend<BlenderRGBA8Plain>,
       {0, 0, 0, 255},
       {255, 255, 255, 255},
       128,
       {128, 128, 128, 255}},
      {"plain opaque full cover",
       blend<BlenderRGBA8Plain>,
       {9, 8, 7, 6},
       {1, 2, 3, 255},
       255,
       {1, 2, 3, 255}},
      {"plain alpha zero", blend<BlenderRGBA8Plain>, {9, 8, 7, 6}, {1, 2, 3, 0}, 255, {9, 8, 7, 6}},
      {"pre opaque full cover replaces",
       blend<BlenderRGBA8Pre>,
       {9, 8, 7, 6},
       {1, 2, 3, 255},
       255,
       {1, 2, 3, 255}},
      // s + d - d x a: blue 200 - 100.
      {"pre half cover",
       blend<BlenderRGBA8Pre>,
       {0, 0, 200, 255},
       {128, 0, 0, 128},
       255,
       {128, 0, 100, 255}},
      {"pre cover scales source",
       blend<BlenderRGBA8Pre>,
       {0, 0, 0, 0},
       {200, 100, 50, 255},
       128,
       {100, 50, 25, 128}},
      {"pre all zero", blend<BlenderRGBA8Pre>, {9, 8, 7, 6}, {0, 0, 0, 0}, 255, {9, 8, 7, 6}},
      {"rgba8 lerps colour, accumulates alpha",
       blend<BlenderRGBA8>,
       {0, 100, 200, 0},
       {255, 255, 255, 255},
       128,
       {128, 178, 228, 128}},
      {"fixed opaque full cover",
       blend<BlenderRGBA8PlainFixed>,
       {9, 8, 7, 6},
       {1, 2, 3, 255},
       255,
       {1, 2, 3, 255}},
      {"fixed into transparent keeps colour",
       blend<BlenderRGBA8PlainFixed>,
       {0, 0, 0, 0},
       {200, 100, 50, 255},
       128,
       {200, 100, 50, 128}},
      // D = 256 x (128 + 255) - 128 x 255 = 65408: alpha 255, colour 128 x 65280 / 65408 = 127.75.
      {"fixed into opaque",
       blend<BlenderRGBA8PlainFixed>,
       {0, 0, 0, 255},
       {255, 255, 255, 255},
       128,
       {127, 127, 127, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.fn(c.dst, c.src, c.cover), c.want);
  }
}

TEST(Blenders, PlainIntoOpaqueIsLerpAndKeepsAlpha) {
  // With an opaque destination the straight blend reduces to lerp and A stays 255.
  for (unsigned d = 0; d < 256; d += 5) {
    for (unsigned s = 0; s < 256; s += 3) {
      for (unsigned cover = 0; cover < 256; cover += 7) {
        // Source alpha is 200, so the effective alpha runs from 0 at cover 0 to 198 at cover 252.
        // Only cover 0 yields zero, where the destination must come back unchanged.
        const unsigned alpha = Multiply(200, cover);
        const Px got = blend<BlenderRGBA8Plain>(Px{static_cast<uint8_t>(d), 0, 0, 255},
                                                Px{static_cast<uint8_t>(s), 0, 0, 200}, cover);
        ASSERT_EQ(got[0], alpha == 0 ? d : Lerp(d, s, alpha)) << d << " " << s << " " << cover;
        ASSERT_EQ(got[3], 255);
      }
    }
  }
}

}  // namespace
}  // namespace orvane::render
