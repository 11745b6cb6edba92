/*
 * Checks single glyphs and face metrics for the regular and bold faces: proportions, fallback for
 * missing characters, placement on the baseline, refused sizes and use from several threads.
 * Measurements are compared with the typeface's known proportions within a tolerance, while glyphs
 * that must be identical are compared byte for byte. Coordinates are relative to the pen on the
 * baseline, with negative Y above it. The threaded test takes its expected glyphs from one thread
 * before the others start.
 */
#include "ui/fontstore/face.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "base/fault.h"

namespace orvane::fontstore {
namespace {

// Compares the advance and bounds as well as the coverage, since blank glyphs of different widths
// would have equal coverage.
void expectSameGlyph(const Glyph& got, const Glyph& want) {
  EXPECT_EQ(got.Advance, want.Advance);
  EXPECT_EQ(got.Bounds, want.Bounds);
  EXPECT_EQ(got.Coverage, want.Coverage);
}

TEST(Metrics, FollowLiberationSansProportions) {
  // Liberation Sans: ascender 0.905 em, descender 0.212 em; hinting may move each by a pixel.
  for (double size : {9.0, 12.0, 16.0, 23.5, 48.0}) {
    for (bool bold : {false, true}) {
      SCOPED_TRACE(testing::Message() << "size " << size << " bold " << bold);
      const FaceMetrics metrics = Metrics(size, bold);
      // At size 16 the ascent is 14.48, rounded up to 15, so 14 to 16 pass. The descent is 3.392,
      // rounded up to 4, so 3 to 5 pass.
      EXPECT_NEAR(metrics.Ascent, std::ceil(0.905 * size), 1.0);
      EXPECT_NEAR(metrics.Descent, std::ceil(0.212 * size), 1.0);
    }
  }
}

TEST(RenderGlyph, CharactersMissingFromTheFontRenderAsQuestionMark) {
  // A CJK ideograph, a private-use character and a character beyond the BMP.
  for (char32_t missing : {U'\u4E2D', U'\uE000', U'\U0001F600'}) {
    for (bool bold : {false, true}) {
      SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(missing));
      expectSameGlyph(RenderGlyph(missing, 16, bold), RenderGlyph(U'?', 16, bold));
    }
  }
  // A character the font has is not replaced.
  EXPECT_NE(RenderGlyph(U'A', 16, false).Coverage, RenderGlyph(U'?', 16, false).Coverage);
}

TEST(RenderGlyph, CoverageMatchesBoundsAndSitsOnTheBaseline) {
  const Glyph h = RenderGlyph(U'H', 20, false);
  ASSERT_FALSE(h.Bounds.Empty());
  // Coverage holds one byte per pixel of the bounds, with no padding between rows.
  EXPECT_EQ(h.Coverage.size(), static_cast<size_t>(h.Bounds.Width() * h.Bounds.Height()));
  // A capital stands on the baseline and rises about 0.69 em; Y grows downward.
  EXPECT_EQ(h.Bounds.MaxY, 0);
  // MinY is negative above the baseline, hence the sign change. The target is 13.8, so heights of
  // 13 to 15 pass.
  EXPECT_NEAR(-h.Bounds.MinY, 0.69 * 20, 1.5);
  EXPECT_GT(h.Advance, h.Bounds.Width());

  const Glyph p = RenderGlyph(U'p', 20, false);
  EXPECT_GT(p.Bounds.MaxY, 0) << "the descender goes below the baseline";
}

TEST(RenderGlyph, SpaceHasAdvanceButNoInk) {
  const Glyph space = RenderGlyph(U' ', 16, false);
  EXPECT_GT(space.Advance, 0);
  // Code that draws a glyph must accept an empty coverage and still move the pen.
  EXPECT_TRUE(space.Coverage.empty());
}

TEST(RenderGlyph, BoldIsWiderThanRegular) {
  EXPECT_GT(RenderGlyph(U'n', 24, true).Advance, RenderGlyph(U'n', 24, false).Advance);
  // The letter l is a bare stem in this face, so the width of its bounds reflects the stroke
  // weight.
  const Glyph regular = RenderGlyph(U'l', 24, false);
  const Glyph bold = RenderGlyph(U'l', 24, true);
  EXPECT_GT(bold.Bounds.Width(), regular.Bounds.Width());
}

TEST(RenderGlyph, SizesOutsideTheFaceRangeAreFaults) {
  // NaN compares false with everything, so a plain "too small or too large" test would let it
  // through. Unusable sizes throw and return no error value.
  for (double size : {-1.0, 1e9, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(size);
    EXPECT_THROW(RenderGlyph(U'A', size, false), base::Fault);
    EXPECT_THROW((void)Metrics(size, true), base::Fault);
  }
}

TEST(RenderGlyph, ConcurrentCallersGetTheSameGlyphs) {
  const std::u32string text = U"Frequency 1000 Hz";
  std::vector<Glyph> want;
  for (char32_t c : text) want.push_back(RenderGlyph(c, 13, false));
  // Sized before the threads start, because each thread keeps a reference to its own element and
  // growing the vector would invalidate it.
  std::vector<std::vector<Glyph>> got(4);
  std::vector<std::thread> threads;
  for (auto& out : got) {
    threads.emplace_back([&text, &out] {
      for (int round = 0; round < 10; ++round) {
        // Only the last round's glyphs remain for the comparison, so the size matches the text.
        out.clear();
        // A fresh size per round makes the threads race on face creation too.
        for (char32_t c : text) (void)RenderGlyph(c, 30 + round, round % 2 == 0);
        for (char32_t c : text) out.push_back(RenderGlyph(c, 13, false));
      }
    });
  }
  // The results may be read only after all threads have been joined.
  for (auto& thread : threads) thread.join();
  for (const auto& out : got) {
    ASSERT_EQ(out.size(), want.size());
    for (size_t i = 0; i < out.size(); ++i) expectSameGlyph(out[i], want[i]);
  }
}

}  // namespace
}  // namespace orvane::fontstore
