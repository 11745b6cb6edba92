/*
 * Tests the decoding of the dial strip, a PNG with the knob's frames side by side, into opaque
 * 0xRRGGBB pixels over the panel colour. The embedded strip is checked for its header, for
 * distinct frames and for an indicator that turns evenly from frame to frame. Strips written in
 * memory by encodePNG then pin down the blending arithmetic and, together with damaged copies of
 * the embedded file, the single fault that bad input raises.
 */
#include "ringmod/artwork/dial_strip.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "base/fault.h"
#include "ringmod/artwork/embedded_artwork.h"

namespace orvane::ringmod {
namespace {

// The frames lie in one row: 65 frames of 48 pixels make the strip 3120 wide.
constexpr int stripWidth = dialSize * dialFrames;
constexpr uint32_t panel = 0x8D8470;  // 141, 132, 112

// The decoded pixels are stored frame after frame, not in the strip's row order: frame 1 starts at
// index 48 x 48 = 2304, though in the strip it begins at column 48 of the first row.
uint32_t pixel(std::span<const uint32_t> dials, int frame, int x, int y) {
  return dials[static_cast<size_t>(frame) * dialSize * dialSize + y * dialSize + x];
}

// A PNG in memory, written with libpng: width x height, every pixel `fill` (channels of the
// colour type), with `first` in the first pixel.
std::vector<uint8_t> encodePNG(int width, int height, int colorType, std::vector<uint8_t> fill,
                               std::vector<uint8_t> first) {
  // The length of `fill` sets the channel count and must match the colour type (4 for RGBA, 3 for
  // RGB, 1 for grey), because libpng works out the row length from the colour type alone.
  const size_t channels = fill.size();
  std::vector<uint8_t> image(static_cast<size_t>(width) * height * channels);
  for (size_t i = 0; i < image.size(); ++i) image[i] = fill[i % channels];
  for (size_t i = 0; i < first.size(); ++i) image[i] = first[i];
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[y] = image.data() + static_cast<size_t>(y) * width * channels;

  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // libpng keeps the row pointers without copying the pixels, so `rows` and `image` must live
  // until png_write_png returns.
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string dialFaultOf(std::span<const uint8_t> png) {
  try {
    (void)decodeRingDials(png);
  } catch (const base::Fault& fault) {
    return fault.what();
  }
  return "no fault";
}

TEST(DialStrip, EmbeddedPNGIs3120By48RGBA) {
  const auto png = ringDialPNG();
  // The signature takes 8 bytes and the IHDR chunk 25, so the fixed offsets read below are all in
  // range. PNG stores its integers with the high byte first.
  ASSERT_GT(png.size(), 33u);
  auto be32 = [&](size_t at) {
    return uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 | uint32_t{png[at + 2]} << 8 |
           png[at + 3];
  };
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(be32(16), 3120u);
  EXPECT_EQ(be32(20), 48u);
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], 6);  // colour type RGBA
}

TEST(DialStrip, EmbeddedStripHas65DistinctFrames) {
  const auto dials = ringDials();
  ASSERT_EQ(dials.size(), size_t{dialFrames} * dialSize * dialSize);
  // A set drops equal frames, so its size reaches 65 only if no two frames are the same.
  std::set<std::vector<uint32_t>> frames;
  for (int f = 0; f < dialFrames; ++f) {
    const auto frame =
        dials.subspan(static_cast<size_t>(f) * dialSize * dialSize, dialSize * dialSize);
    frames.emplace(frame.begin(), frame.end());
  }
  EXPECT_EQ(frames.size(), size_t{dialFrames});
  // The corners are transparent in the strip and show the panel colour.
  EXPECT_EQ(pixel(dials, 0, 0, 0), panel);
  // This is the last pixel of the last frame, so it also shows that the final frame is filled to
  // its end.
  EXPECT_EQ(pixel(dials, 64, 47, 47), panel);
  EXPECT_EQ(ringDials().data(), dials.data()) << "decoded once and shared";
}

// The indicator is the one white blob on the knob; its centre must sit at -135 + k x 270 / 64
// degrees clockwise from straight up in frame k.
TEST(DialStrip, IndicatorTurnsClockwiseThroughTheSweep) {
  const auto dials = ringDials();
  for (int frame = 0; frame < dialFrames; ++frame) {
    SCOPED_TRACE(frame);
    double sumX = 0, sumY = 0, weight = 0;
    int count = 0;
    for (int y = 0; y < dialSize; ++y) {
      for (int x = 0; x < dialSize; ++x) {
        const uint32_t p = pixel(dials, frame, x, y);
        // A pixel counts as white only if its weakest channel is bright. The panel colour, with
        // 112 as its lowest channel, is far below the limit of 200.
        const int darkest = std::min({p >> 16 & 0xff, p >> 8 & 0xff, p & 0xff});
        if (darkest < 200) continue;
        // Offsets run from the frame's middle at 24 to the pixel's centre, so columns 23 and 24
        // give -0.5 and 0.5.
        const double dx = x + 0.5 - 24.0, dy = y + 0.5 - 24.0;
        if (std::hypot(dx, dy) > 17.0) continue;  // the scale dots lie outside the knob
        sumX += dx * darkest;
        sumY += dy * darkest;
        weight += darkest;
        ++count;
      }
    }
    // This must stop the test before the division below, as weight is zero when no pixel was
    // found.
    ASSERT_GT(count, 2);
    EXPECT_LT(count, 40) << "a small blob";
    // Passing x first and negating y, which grows downward, makes 0 straight up and positive
    // angles clockwise. Frame 0 is expected at -135, frame 32 at 0 and frame 64 at 135, so the
    // angle stays clear of the jump at 180.
    const double angle = std::atan2(sumX / weight, -sumY / weight) * 180.0 / std::numbers::pi;
    // The tolerance of 3 degrees is below the step of about 4.2 between frames.
    EXPECT_NEAR(angle, -135.0 + frame * 270.0 / 64.0, 3.0);
  }
}

// Strip pixels are composited over the panel colour through 16-bit premultiplied channels.
TEST(DialStrip, CompositesOverThePanelColour) {
  struct Case {
    const char* name;
    int colorType;
    std::vector<uint8_t> first;
    uint32_t want;
  };
  // Results are rounded down. For the half-transparent case red is (200 x 128 + 141 x 127) / 255 =
  // 170.6, which gives 170 or 0xAA. With alpha 1, blue comes to 112.56 and stays at the panel's
  // 112.
  const Case cases[] = {
      {"opaque white", PNG_COLOR_TYPE_RGBA, {255, 255, 255, 255}, 0xFFFFFF},
      {"opaque black", PNG_COLOR_TYPE_RGBA, {0, 0, 0, 255}, 0x000000},
      {"transparent white", PNG_COLOR_TYPE_RGBA, {255, 255, 255, 0}, panel},
      {"half-transparent", PNG_COLOR_TYPE_RGBA, {200, 200, 200, 128}, 0xAAA69C},
      {"nearly transparent", PNG_COLOR_TYPE_RGBA, {255, 255, 255, 1}, panel},
      {"nearly opaque", PNG_COLOR_TYPE_RGBA, {10, 10, 10, 254}, 0x0A0A0A},
      {"mixed", PNG_COLOR_TYPE_RGBA, {77, 0, 255, 77}, 0x795C9B},
      {"RGB without alpha", PNG_COLOR_TYPE_RGB, {1, 2, 3}, 0x010203},
      {"grey", PNG_COLOR_TYPE_GRAY, {90}, 0x5A5A5A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fill has as many channels as the first pixel, which encodePNG relies on.
    const std::vector<uint8_t> fill(c.first.size(), 0);
    const auto dials = decodeRingDials(encodePNG(stripWidth, dialSize, c.colorType, fill, c.first));
    EXPECT_EQ(pixel(dials, 0, 0, 0), c.want);
  }
}

TEST(DialStrip, CorruptStripIsAFault) {
  const auto good = ringDialPNG();
  std::vector<uint8_t> flipped(good.begin(), good.end());
  flipped[flipped.size() / 2] ^= 0x5a;  // inside the image data: a checksum error
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Losing the last byte damages only the checksum of the closing chunk, after all the image data,
  // so the decoder has to read the file to its end. The last three cases are valid PNGs that fail
  // on their size alone.
  const Case cases[] = {
      {"empty", {}},
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
      {"first half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
      {"without its last byte", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"flipped byte", flipped},
      {"one column short",
       encodePNG(stripWidth - 1, dialSize, PNG_COLOR_TYPE_RGBA, {0, 0, 0, 0}, {})},
      {"one row more", encodePNG(stripWidth, dialSize + 1, PNG_COLOR_TYPE_RGBA, {0, 0, 0, 0}, {})},
      {"one frame", encodePNG(dialSize, dialSize, PNG_COLOR_TYPE_RGBA, {0, 0, 0, 0}, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dialFaultOf(c.bytes), "invalid embedded Ring Modulator dial strip");
  }
}

}  // namespace
}  // namespace orvane::ringmod
