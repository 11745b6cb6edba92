/*
 * Draws into small in-memory canvases through the RGBA pixel formats and compares the raw bytes or
 * pixels with expected ones. Where a blender is a template argument, the expected bytes come from
 * calling its per-pixel functions directly, so the run methods are held to the same arithmetic.
 * The remaining tests cover row lookup in RenderingBuffer, with strides of both signs, and arrays
 * shorter than the claimed height. Drawing goes through a view of the canvas bytes, so results are
 * read from the vector itself.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/pixfmt/pixfmt_alpha_blend_rgba.h"

namespace orvane::render {
namespace {

// A buffer of w x h pixels with a known pattern.
struct Canvas {
  Canvas(int w, int h, uint8_t fill = 0) : bytes(static_cast<size_t>(w) * h * 4, fill) {
    rbuf.Attach(bytes, w, h, w * 4);
  }
  // The rbuf member points into this object's own bytes, so a copied one would still draw into the
  // source canvas.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  std::vector<uint8_t> bytes;
  RenderingBuffer rbuf;
};

const uint8_t kCovers[10] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

template <class Blender>
void checkLeftCut() {
  Canvas got(8, 1, 100);
  PixFmtAlphaBlendRGBA<Blender> pf(got.rbuf);
  const Rgba8 c{250, 10, 90, 200};
  // The run covers x from -3 to 6. Its first three covers fall off the left side, so pixel 0 takes
  // kCovers[3], which is 40, and pixel 6 takes kCovers[9], which is 100. Pixel 7 lies beyond the
  // run and keeps its fill of 100.
  pf.BlendSolidHspan(-3, 0, 10, c, kCovers);

  std::vector<uint8_t> want(8 * 4, 100);
  for (int i = 0; i < 7; ++i) {
    Blender::BlendPix(want.data() + 4 * i, c.R, c.G, c.B, c.A, kCovers[i + 3]);
  }
  EXPECT_EQ(got.bytes, want);
}

TEST(PixFmtAlphaBlendRGBA, RunStartingLeftOfTheBufferUsesTheRemainingCovers) {
  checkLeftCut<BlenderRGBA8>();
  checkLeftCut<BlenderRGBA8Pre>();
  checkLeftCut<BlenderRGBA8Plain>();
  checkLeftCut<BlenderRGBA8PlainFixed>();
}

template <class PixFmt>
void checkAlphaZeroChangesNothing() {
  Canvas canvas(6, 4, 77);
  const std::vector<uint8_t> before = canvas.bytes;
  PixFmt pf(canvas.rbuf);
  // White over a fill of 77 makes a mistake visible: a premultiplied blend that added the colour
  // without looking at its alpha would raise the bytes.
  const Rgba8 c{255, 255, 255, 0};
  const Rgba8 colors[6] = {c, c, c, c, c, c};
  pf.BlendPixel(1, 1, c, 255);
  pf.BlendHline(0, 1, 6, c, 255);
  pf.BlendVline(2, 0, 4, c, 255);
  pf.BlendBar(0, 0, 5, 3, c, 200);
  pf.BlendSolidHspan(0, 2, 6, c, kCovers);
  pf.BlendSolidHspan(0, 2, 6, c, {});
  pf.BlendSolidVspan(3, 0, 4, c, kCovers);
  pf.BlendColorHspan(0, 3, 6, colors, kCovers, 255);
  pf.BlendColorHspan(0, 3, 6, colors, {}, 255);
  pf.BlendColorVspan(4, 0, 4, colors, {}, 255);
  pf.Fill(c);
  EXPECT_EQ(canvas.bytes, before);
}

TEST(PixFmtAlphaBlendRGBA, ColourOfAlphaZeroChangesNothing) {
  checkAlphaZeroChangesNothing<PixFmtRGBA32>();
  checkAlphaZeroChangesNothing<PixFmtRGBA32Pre>();
  checkAlphaZeroChangesNothing<PixFmtRGBA32Plain>();
  checkAlphaZeroChangesNothing<PixFmtRGBA32PlainFixed>();
}

TEST(PixFmtAlphaBlendRGBA, OpaqueFullCoverageStoresTheColourExactly) {
  const Rgba8 c{12, 34, 56, 255};
  const uint8_t full[5] = {255, 255, 255, 255, 255};
  PixelFormat* formats[4];
  // Canvas cannot be copied. These elements are constructed in place, so each rbuf stays tied to
  // the bytes beside it.
  Canvas canvases[4] = {Canvas(5, 3, 9), Canvas(5, 3, 9), Canvas(5, 3, 9), Canvas(5, 3, 9)};
  PixFmtRGBA32 a(canvases[0].rbuf);
  PixFmtRGBA32Pre b(canvases[1].rbuf);
  PixFmtRGBA32Plain d(canvases[2].rbuf);
  PixFmtRGBA32PlainFixed e(canvases[3].rbuf);
  formats[0] = &a;
  formats[1] = &b;
  formats[2] = &d;
  formats[3] = &e;
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    PixelFormat& pf = *formats[k];
    pf.BlendSolidHspan(0, 0, 5, c, full);
    pf.BlendHline(0, 1, 5, c, 255);
    pf.CopyHline(0, 2, 5, c);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) EXPECT_EQ(pf.Pixel(x, y), c) << x << "," << y;
    }
    EXPECT_EQ(pf.Pixel(-1, 0), Rgba8{});
    EXPECT_EQ(pf.Pixel(0, 3), Rgba8{});
  }
}

// The fast formats hand runs to the kernels; the bytes must equal the blender's per-pixel rule.
template <class Blender>
void checkRunsMatchPerPixelRule() {
  // A fixed seed gives the same sequence on every run, so a failing trial number can be
  // reproduced.
  std::mt19937 rng(7);
  auto byte = [&] { return static_cast<uint8_t>(rng() & 0xFF); };
  for (int trial = 0; trial < 200; ++trial) {
    const int w = 1 + static_cast<int>(rng() % 40);
    Canvas got(w, 1);
    for (uint8_t& v : got.bytes) v = byte();
    std::vector<uint8_t> want = got.bytes;
    std::vector<uint8_t> covers(w);
    for (uint8_t& v : covers) {
      // About a quarter of the covers are 0 and a quarter 255, so skipped, stored and blended
      // pixels sit next to each other within one run.
      const unsigned pick = rng() % 4;
      v = pick == 0 ? 0 : pick == 1 ? 255 : byte();
    }
    Rgba8 c{byte(), byte(), byte(), byte()};
    if (rng() % 3 == 0) c.A = 255;
    if (Blender::PremulSrc) {  // a premultiplied colour never exceeds its alpha
      c.R = std::min(c.R, c.A);
      c.G = std::min(c.G, c.A);
      c.B = std::min(c.B, c.A);
    }
    PixFmtAlphaBlendRGBA<Blender> pf(got.rbuf);
    pf.BlendSolidHspan(0, 0, w, c, covers);
    for (int i = 0; i < w; ++i) {
      // The reference has three cases: nothing is written for zero cover or alpha, the colour is
      // stored directly when both are 255, and the rest is blended.
      if (covers[i] == 0 || c.A == 0) continue;
      uint8_t* p = want.data() + 4 * i;
      if (covers[i] == 255 && c.A == 255) {
        Blender::SetPlain(p, c.R, c.G, c.B, c.A);
      } else {
        Blender::BlendPix(p, c.R, c.G, c.B, c.A, covers[i]);
      }
    }
    ASSERT_EQ(got.bytes, want) << "trial " << trial;
  }
}

TEST(PixFmtAlphaBlendRGBA, FastRunsMatchThePerPixelRule) {
  checkRunsMatchPerPixelRule<BlenderRGBA8>();
  checkRunsMatchPerPixelRule<BlenderRGBA8Pre>();
}

TEST(RenderingBuffer, RowsOfPositiveAndNegativeStrides) {
  std::vector<uint8_t> bytes(3 * 8);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
  RenderingBuffer down(bytes, 2, 3, 8);
  // With a negative stride row 0 is the last one in memory: (3 - 1) * 8 = 16 bytes in.
  RenderingBuffer up(bytes, 2, 3, -8);
  EXPECT_EQ(down.Row(0).data(), bytes.data());
  EXPECT_EQ(down.Row(2).data(), bytes.data() + 16);
  EXPECT_EQ(up.Row(0).data(), bytes.data() + 16);
  EXPECT_EQ(up.Row(2).data(), bytes.data());
  EXPECT_EQ(up.Row(2).size(), 8u);
  EXPECT_TRUE(down.Row(3).empty());
  EXPECT_TRUE(down.Row(-1).empty());

  // A short array: the last row is cut, rows beyond it are empty.
  RenderingBuffer shortBuf(std::span<uint8_t>(bytes).first(20), 2, 4, 8);
  EXPECT_EQ(shortBuf.Row(2).size(), 4u);
  EXPECT_TRUE(shortBuf.Row(3).empty());
}

TEST(PixFmtAlphaBlendRGBA, ShortBufferIsNeverWrittenPastItsEnd) {
  // The buffer claims 4 x 4 pixels but holds only 2.5 rows; the vector has spare bytes after it
  // that must stay untouched.
  std::vector<uint8_t> bytes(64, 0xEE);
  // Row 2 starts at byte 32 and has room for two pixels. The claimed 4 rows of 16 bytes match the
  // vector's 64, so a stray write inside the claimed area lands in the spare bytes and is noticed.
  RenderingBuffer rbuf(std::span<uint8_t>(bytes).first(40), 4, 4, 16);
  PixFmtRGBA32Plain pf(rbuf);
  const Rgba8 c{1, 2, 3, 255};
  for (int y = 0; y < 4; ++y) {
    pf.CopyHline(0, y, 4, c);
    pf.BlendHline(0, y, 4, c, 128);
    pf.BlendSolidHspan(0, y, 4, c, kCovers);
    pf.CopyPixel(3, y, c);
  }
  for (size_t i = 40; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0xEE) << i;
  // Blending c over itself leaves c, so the partial covers do not disturb this pixel at bytes 36
  // to 39. Pixel (2,2) would begin at byte 40 and reads as the default colour.
  EXPECT_EQ(pf.Pixel(1, 2), c);
  EXPECT_EQ(pf.Pixel(2, 2), Rgba8{});
}

}  // namespace
}  // namespace orvane::render
