/*
 * Checks the conversion of RGBA images to the pixel layouts of X visuals. A Visual describes
 * depth, bits per pixel, row padding, byte order and colour masks; Stride gives the row size,
 * Channel and Pixel build the pixel value, and Convert scales the source and writes a band of
 * rows. Destinations are often filled with 0xEE first, so that bytes Convert should leave alone
 * can be told from zeros it wrote.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/native/pixfmt/visual.h"

namespace orvane::ui::pixfmt {
namespace {

// In order: depth, bits per pixel, scanline pad in bits, most significant byte first, and the red,
// green and blue masks.
constexpr Visual kRgb24{24, 32, 32, false, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr Visual kRgb32{32, 32, 32, false, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr Visual kRgb565{16, 16, 32, false, 0xF800, 0x07E0, 0x001F};
constexpr Visual kRgb565Msb{16, 16, 32, true, 0xF800, 0x07E0, 0x001F};
// The same 0xRRGGBB layout as kRgb24 but most significant byte first: no fast path.
constexpr Visual kRgb24Msb{24, 32, 32, true, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr Visual kRgb888Packed{24, 24, 32, false, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr Visual kRgb332{8, 8, 32, false, 0xE0, 0x1C, 0x03};

// A single-pixel RGBA image.
struct OnePixel {
  // The image made below only points at these bytes, so the pixel has to outlive it.
  uint8_t rgba[4];
  RGBAImage image() const { return RGBAImage{rgba, 4, MakeRect(0, 0, 1, 1)}; }
};

std::vector<uint8_t> convertOne(const Visual& visual, OnePixel pixel) {
  // One full padded row: a 16-bit pixel fills 2 of the 4 bytes and the others keep 0xEE.
  std::vector<uint8_t> out(visual.Stride(1), 0xEE);
  Error err = visual.Convert(pixel.image(), 1, out, 1, 0, 1);
  EXPECT_FALSE(err) << err.Message();
  return out;
}

// The value is scaled to the width of the mask and rounded to nearest, not cut to its top bits.
// For mask 0xF800, 200 * 31 / 255 is 24.3, so 24 << 11 gives 0xC000; for 0x07E0, 100 * 63 / 255 is
// 24.7, so 25 << 5 gives 0x0320. A zero mask gives 0.
TEST(ChannelTest, ScalesIntoTheMask) {
  struct Case {
    uint32_t mask;
    uint8_t value;
    uint32_t want;
  } cases[] = {
      {0xF800, 200, 0xC000}, {0xF800, 255, 0xF800}, {0xF800, 0, 0},
      {0x07E0, 100, 0x0320}, {0x001F, 50, 0x0006},  {0xFF0000, 0xAB, 0xAB0000},
      {0, 255, 0},           {0x80, 127, 0},        {0x80, 128, 0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::hex << "mask 0x" << c.mask << " value " << std::dec << int(c.value));
    EXPECT_EQ(Channel(c.mask, c.value), c.want);
  }
}

// Rows are rounded up to the pad: 11 pixels of 16 bits are 176 bits, which a 32-bit pad makes 192,
// or 24 bytes. A 16-bit pad leaves them at 22.
TEST(VisualTest, StrideFollowsBitsPerPixelAndPad) {
  struct Case {
    Visual visual;
    int width;
    int want;
  } cases[] = {
      {kRgb565, 10, 20},
      {kRgb565, 11, 24},
      {kRgb24, 1176, 4704},
      {kRgb888Packed, 3, 12},
      {kRgb888Packed, 5, 16},
      {Visual{16, 16, 16, false, 0xF800, 0x07E0, 0x001F}, 11, 22},
      {Visual{8, 8, 8, false, 0xE0, 0x1C, 0x03}, 3, 3},
      {kRgb24, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bpp " << int(c.visual.BitsPerPixel) << " pad "
                                    << int(c.visual.ScanlinePad) << " width " << c.width);
    EXPECT_EQ(c.visual.Stride(c.width), c.want);
  }
}

TEST(VisualTest, FastAndOpaque) {
  EXPECT_TRUE(kRgb24.Fast());
  EXPECT_TRUE(kRgb32.Fast());
  EXPECT_FALSE(kRgb24Msb.Fast());
  EXPECT_FALSE(kRgb565.Fast());
  EXPECT_FALSE(kRgb888Packed.Fast());
  EXPECT_EQ(kRgb24.Opaque(), 0u);
  // Depth 32 has 8 bits that no colour mask covers. They are set in each pixel, whatever the
  // source alpha; at depth 24 the spare byte stays 0.
  EXPECT_EQ(kRgb32.Opaque(), 0xFF000000u);
  EXPECT_EQ(kRgb32.Pixel(1, 2, 3), 0xFF010203u);
  EXPECT_EQ(kRgb565.Pixel(200, 100, 50), 0xC326u);
}

// Pixel (200, 100, 50) in 565 is 0xC000 | 0x0320 | 0x0006 = 0xC326, stored as 26 C3 or, most
// significant byte first, as C3 26. In 332, green 128 scales to 3.5 of 7 and rounds up to 4, which
// gives 0xF3.
TEST(VisualTest, ConvertsOnePixelToExactBytes) {
  struct Case {
    const char* name;
    Visual visual;
    OnePixel pixel;
    std::vector<uint8_t> want;
  } cases[] = {
      {"24-bit red", kRgb24, {{255, 0, 0, 255}}, {0x00, 0x00, 0xFF, 0x00}},
      {"32-bit red", kRgb32, {{255, 0, 0, 0}}, {0x00, 0x00, 0xFF, 0xFF}},
      {"24-bit mixed, alpha ignored", kRgb24, {{0x12, 0x34, 0x56, 0x00}}, {0x56, 0x34, 0x12, 0x00}},
      {"24-bit MSB first", kRgb24Msb, {{0x12, 0x34, 0x56, 0xFF}}, {0x00, 0x12, 0x34, 0x56}},
      {"24-bit packed", kRgb888Packed, {{0x12, 0x34, 0x56, 0xFF}}, {0x56, 0x34, 0x12, 0xEE}},
      {"565 white", kRgb565, {{255, 255, 255, 255}}, {0xFF, 0xFF, 0xEE, 0xEE}},
      {"565 (200,100,50)", kRgb565, {{200, 100, 50, 255}}, {0x26, 0xC3, 0xEE, 0xEE}},
      {"565 MSB (200,100,50)", kRgb565Msb, {{200, 100, 50, 255}}, {0xC3, 0x26, 0xEE, 0xEE}},
      {"332 (255,128,255)", kRgb332, {{255, 128, 255, 255}}, {0xF3, 0xEE, 0xEE, 0xEE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convertOne(c.visual, c.pixel), c.want);
  }
}

// A width × height image whose pixel (x, y) is (x, y, x + y, 255).
std::vector<uint8_t> gradient(int width, int height) {
  // The values wrap at 256, so a test can tell pixels apart by colour only in small images.
  std::vector<uint8_t> pix(width * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &pix[(y * width + x) * 4];
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = uint8_t(x + y);
      p[3] = 255;
    }
  }
  return pix;
}

TEST(VisualTest, ScalingRepeatsColumnsAndRows) {
  std::vector<uint8_t> pix = gradient(100, 3);
  RGBAImage src{pix, 100 * 4, MakeRect(0, 0, 100, 3)};
  std::vector<uint8_t> dst(kRgb24.Stride(200) * 6);
  // An Error is true on failure, so ASSERT_FALSE means that the conversion worked.
  ASSERT_FALSE(kRgb24.Convert(src, 200, dst, 6, 0, 6));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 200; ++x) {
      // 200 pixels of 4 bytes make a row of 800. Byte 2 is red, which holds the source column, and
      // byte 1 is green, which holds the row.
      const uint8_t* p = &dst[y * 800 + x * 4];
      ASSERT_EQ(p[2], x / 2) << "x " << x << " y " << y;
      ASSERT_EQ(p[1], y / 2) << "x " << x << " y " << y;
    }
  }
}

TEST(VisualTest, ScalingDownSamplesNearest) {
  std::vector<uint8_t> pix = gradient(10, 10);
  RGBAImage src{pix, 10 * 4, MakeRect(0, 0, 10, 10)};
  std::vector<uint8_t> dst(kRgb565.Stride(3) * 3);
  ASSERT_FALSE(kRgb565.Convert(src, 3, dst, 3, 0, 3));
  // Columns and rows 0, 3 and 6 of the source; the 2 padding bytes of each row stay zero.
  const int picks[] = {0, 3, 6};
  // The source index is rounded down: x * 10 / 3 gives 0, 3 and 6. Three 16-bit pixels take 6
  // bytes of an 8-byte row.
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      const int sx = picks[x], sy = picks[y];
      const uint32_t want = kRgb565.Pixel(uint8_t(sx), uint8_t(sy), uint8_t(sx + sy));
      const uint32_t got = dst[y * 8 + x * 2] | dst[y * 8 + x * 2 + 1] << 8;
      EXPECT_EQ(got, want) << "x " << x << " y " << y;
    }
    EXPECT_EQ(dst[y * 8 + 6], 0);
    EXPECT_EQ(dst[y * 8 + 7], 0);
  }
}

TEST(VisualTest, ConvertsOnlyTheBandOfRows) {
  std::vector<uint8_t> pix = gradient(4, 4);
  RGBAImage src{pix, 16, MakeRect(0, 0, 4, 4)};
  std::vector<uint8_t> dst(16 * 4, 0xEE);
  // The band runs from row 1 up to but not including row 3. Rows go to their place in the full
  // image, not to the start of the buffer.
  ASSERT_FALSE(kRgb24.Convert(src, 4, dst, 4, 1, 3));
  for (int y = 0; y < 4; ++y) {
    const bool inBand = y == 1 || y == 2;
    EXPECT_EQ(dst[y * 16 + 1], inBand ? y : 0xEE) << "row " << y;
  }
  // An empty band writes nothing and succeeds.
  std::vector<uint8_t> untouched(16 * 4, 0xEE);
  ASSERT_FALSE(kRgb24.Convert(src, 4, untouched, 4, 2, 2));
  EXPECT_EQ(untouched, std::vector<uint8_t>(16 * 4, 0xEE));
}

TEST(VisualTest, SourceStrideAndOffsetBoundsAreHonoured) {
  // A 2 × 2 picture inside rows of 3 pixels, bounds not at the origin.
  std::vector<uint8_t> pix(2 * 12, 0);
  pix[0] = 10;   // (0, 0) red
  pix[4] = 20;   // (1, 0) red
  pix[12] = 30;  // (0, 1) red
  pix[16] = 40;  // (1, 1) red
  // The bounds start at (5, 7), yet pix[0] is the pixel at that corner: offsets count from the
  // corner of the bounds, and rows are 12 bytes apart although just 8 are used.
  RGBAImage src{pix, 12, MakeRect(5, 7, 7, 9)};
  std::vector<uint8_t> dst(8 * 2);
  ASSERT_FALSE(kRgb24.Convert(src, 2, dst, 2, 0, 2));
  EXPECT_EQ(dst[2], 10);
  EXPECT_EQ(dst[6], 20);
  EXPECT_EQ(dst[10], 30);
  EXPECT_EQ(dst[14], 40);
}

// All but the last two rows use the valid 4 × 4 source, and 64 bytes is exactly enough for the
// 32-bit output. Rows out of range or reversed count as a destination that is too small.
TEST(VisualTest, ErrorsWriteNothing) {
  std::vector<uint8_t> pix = gradient(4, 4);
  RGBAImage src{pix, 16, MakeRect(0, 0, 4, 4)};
  struct Case {
    const char* name;
    Visual visual;
    size_t dstSize;
    int y0, y1;
    RGBAImage source;
    const Sentinel& want;
  } cases[] = {
      {"4 bits per pixel", Visual{4, 4, 32, false, 0x8, 0x4, 0x2}, 64, 0, 4, src, ErrFormat},
      {"destination one byte short", kRgb24, 63, 0, 4, src, ErrDestinationTooSmall},
      {"negative first row", kRgb24, 64, -1, 2, src, ErrDestinationTooSmall},
      {"last row past the end", kRgb24, 64, 0, 5, src, ErrDestinationTooSmall},
      {"rows reversed", kRgb24, 64, 3, 2, src, ErrDestinationTooSmall},
      {"source shorter than its bounds", kRgb24, 64, 0, 4,
       RGBAImage{std::span<const uint8_t>(pix).first(63), 16, src.Bounds}, ErrSourceTooSmall},
      {"empty source", kRgb24, 64, 0, 4, RGBAImage{{}, 0, MakeRect(0, 0, 0, 0)}, ErrSourceTooSmall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> dst(c.dstSize, 0xEE);
    Error err = c.visual.Convert(c.source, 4, dst, 4, c.y0, c.y1);
    EXPECT_TRUE(Is(err, c.want)) << err.Message();
    // Arguments must be checked before the first write, so even a buffer one byte short keeps its
    // fill throughout.
    EXPECT_EQ(dst, std::vector<uint8_t>(c.dstSize, 0xEE));
  }
  EXPECT_EQ(Error(ErrFormat).Message(), "pixfmt: unsupported pixel format");
  EXPECT_EQ(Error(ErrDestinationTooSmall).Message(), "pixfmt: destination too small");
}

}  // namespace
}  // namespace orvane::ui::pixfmt
