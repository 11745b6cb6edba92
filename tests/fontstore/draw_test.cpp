/*
 * Checks how text is drawn into 8-bit coverage buffers: clipping at the edges, the pen's advance,
 * mixing with what is already there, and the decoding of the text. Most expected values are
 * computed from RenderGlyph and Advance with the same size and weight, so the tests pin how glyphs
 * are placed and combined rather than their exact shapes. Mask holds a buffer and passes it to
 * Draw, while Cell returns a finished buffer with a chosen number of channels. Latin1 is checked
 * on its own as a conversion to UTF-8.
 */
#include "ui/fontstore/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "ui/fontstore/face.h"

namespace orvane::fontstore {
namespace {

// A coverage buffer and the drawing calls on it.
struct Mask {
  // Pixels are stored row by row without padding, so the width is also the stride passed to Draw:
  // in a mask 20 wide, (3, 2) is byte 43.
  int width;
  int height;
  std::vector<uint8_t> bytes;

  // The cast comes before the multiplication, so the product is computed in size_t. The vector
  // starts at zero, meaning no coverage.
  Mask(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h) {}
  uint8_t at(int x, int y) const { return bytes[static_cast<size_t>(y) * width + x]; }
  // Returns how far the pen moved, not where it ended.
  int draw(int x, int baseline, std::string_view text, double size = 16, bool bold = false) {
    return Draw(bytes, width, height, x, baseline, text, size, bold);
  }
};

TEST(Draw, GlyphPartlyOutsideIsClippedAndStillAdvancesThePen) {
  // The reference has the whole glyph inside, pen at (20, 40).
  Mask reference(64, 64);
  const int advance = reference.draw(20, 40, "W");
  ASSERT_EQ(advance, RenderGlyph(U'W', 16, false).Advance);

  struct Case {
    const char* name;
    int x, baseline;
  };
  const Case cases[] = {
      {"cut on the left", -6, 14},  {"cut on the right", 12, 14}, {"cut at the top", 2, 6},
      {"cut at the bottom", 2, 22}, {"cut at a corner", -5, 4},   {"wholly to the left", -40, 14},
      {"wholly below", 2, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mask target(20, 20);
    // The advance must not depend on how much of the glyph was visible, even when none of it was.
    EXPECT_EQ(target.draw(c.x, c.baseline, "W"), advance);
    for (int y = 0; y < target.height; ++y) {
      for (int x = 0; x < target.width; ++x) {
        // Shifts a target pixel by the difference between the two pens. With the pen at (-6, 14),
        // target pixel (0, 0) corresponds to reference pixel (26, 26).
        const int rx = x - c.x + 20;
        const int ry = y - c.baseline + 40;
        const bool inReference = rx >= 0 && rx < 64 && ry >= 0 && ry < 64;
        // A pixel whose counterpart falls outside the reference must be blank. With the pen at
        // -40, column 4 maps to 64, just past the reference's last column.
        ASSERT_EQ(target.at(x, y), inReference ? reference.at(rx, ry) : 0)
            << "at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(Draw, ReturnsTheSumOfAdvancesWhereverThePenStarts) {
  const std::string text = "Frequency 1000 Hz";
  int sum = 0;
  // The total is the plain sum of single advances, so no kerning between pairs may enter it. The
  // cast keeps a byte from being sign-extended into a character.
  for (char c : text) sum += RenderGlyph(static_cast<unsigned char>(c), 11, true).Advance;
  EXPECT_EQ(Advance(text, 11, true), sum);
  for (int x : {0, 7, -300, 500}) {
    SCOPED_TRACE(x);
    Mask mask(40, 16);
    EXPECT_EQ(mask.draw(x, 12, text, 11, true), sum);
  }
  EXPECT_EQ(Advance("", 11, true), 0);
}

TEST(Draw, KeepsTheLargerOfOldAndGlyphCoverage) {
  Mask once(32, 24);
  once.draw(4, 18, "Hi");
  Mask twice(32, 24);
  twice.draw(4, 18, "Hi");
  twice.draw(4, 18, "Hi");
  EXPECT_EQ(twice.bytes, once.bytes) << "drawing again is not additive";

  Mask grey(32, 24);
  // Over a uniform 200, a glyph pixel of 120 must leave 200 and one of 255 must give 255. Adding
  // or overwriting would fail one of the two.
  std::fill(grey.bytes.begin(), grey.bytes.end(), 200);
  grey.draw(4, 18, "Hi");
  for (size_t i = 0; i < grey.bytes.size(); ++i) {
    ASSERT_EQ(grey.bytes[i], std::max<uint8_t>(200, once.bytes[i])) << "byte " << i;
  }
}

TEST(Draw, ARenderedStringHasPlausibleInkInsideItsCell) {
  const std::string text = "Frequency 1000 Hz";
  const double size = 16;
  const int x = 3, baseline = 18;
  const FaceMetrics metrics = Metrics(size, false);
  const int advance = Advance(text, size, false);
  const std::vector<uint8_t> cell = Cell(text, size, false, 160, 26, x, baseline, 1);
  ASSERT_EQ(cell.size(), 160u * 26u);

  // The limits start inverted, so the first inked pixel sets all four. Without any ink they stay
  // inverted and the range checks fail.
  int inked = 0, minX = 160, maxX = -1, minY = 26, maxY = -1;
  for (int y = 0; y < 26; ++y) {
    for (int col = 0; col < 160; ++col) {
      if (cell[y * 160 + col] == 0) continue;
      ++inked;
      minX = std::min(minX, col), maxX = std::max(maxX, col);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  // Ink covers a good part of the line, but far from all of it.
  EXPECT_GT(inked, advance * 3);
  EXPECT_LT(inked, advance * metrics.Ascent / 2);
  // It stays within the pen's run and the face's ascent and descent.
  EXPECT_GE(minX, x);
  EXPECT_LE(maxX, x + advance);
  // Ink must reach the last tenth of the run, which catches a string that was cut short.
  EXPECT_GT(maxX, x + advance * 9 / 10);
  EXPECT_GE(minY, baseline - metrics.Ascent);
  EXPECT_LT(maxY, baseline + metrics.Descent);
  EXPECT_GE(maxY, baseline) << "the descenders of q and y reach below the baseline";
  // Hinted stems are fully covered.
  EXPECT_EQ(*std::max_element(cell.begin(), cell.end()), 255);
}

TEST(Draw, WritesNothingOutsideTheBuffer) {
  // Exact-size heap buffers, so that a stray write trips the address sanitizer; the text runs
  // over every edge.
  for (int size : {8, 30, 90}) {
    SCOPED_TRACE(size);
    Mask mask(13, 9);
    mask.draw(-5, 7, "Wjy|gQ", size);
    mask.draw(4, 2, "Wjy|gQ", size, true);
  }
  // A buffer shorter than stride × rows is clipped to the rows it has.
  std::vector<uint8_t> guarded(5 * 20 + 8, 0);
  // The span covers 5 rows of 20 bytes although Draw is told there are 12 rows. The 8 bytes behind
  // it belong to the same vector, so a write past the span shows up as a nonzero byte.
  std::span<uint8_t> shortMask(guarded.data(), 5 * 20);
  EXPECT_EQ(Draw(shortMask, 20, 12, 0, 9, "MMM", 14, false), Advance("MMM", 14, false));
  EXPECT_TRUE(std::all_of(guarded.begin() + 100, guarded.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(
      std::any_of(guarded.begin(), guarded.begin() + 100, [](uint8_t b) { return b != 0; }));
  // No stride or no rows: nothing is drawn, the pen still moves.
  std::vector<uint8_t> empty;
  // The advance is still returned when there is no buffer to draw on, so callers can measure with
  // it.
  EXPECT_EQ(Draw(empty, 0, 10, 0, 9, "MMM", 14, false), Advance("MMM", 14, false));
  EXPECT_EQ(Draw(empty, -3, -1, 0, 9, "MMM", 14, false), Advance("MMM", 14, false));
}

TEST(Cell, RepeatsCoverageInEveryChannel) {
  const std::vector<uint8_t> single = Cell("Hz", 12, false, 20, 14, 1, 11, 1);
  for (int channels : {2, 3, 4}) {
    SCOPED_TRACE(channels);
    const std::vector<uint8_t> cell = Cell("Hz", 12, false, 20, 14, 1, 11, channels);
    ASSERT_EQ(cell.size(), single.size() * channels);
    // Channels are interleaved: with 3 channels, bytes 3, 4 and 5 all repeat pixel 1.
    for (size_t i = 0; i < cell.size(); ++i) ASSERT_EQ(cell[i], single[i / channels]);
  }
  // Zero channels or a negative width give an empty buffer, not an error.
  EXPECT_TRUE(Cell("Hz", 12, false, 20, 14, 1, 11, 0).empty());
  EXPECT_TRUE(Cell("Hz", 12, false, -20, 14, 1, 11, 1).empty());
}

TEST(Draw, DecodesUtf8AndTakesBadBytesAsReplacementCharacters) {
  struct Case {
    const char* name;
    std::string text;
    std::u32string characters;
  };
  // Each bad byte turns into one replacement character: the two bytes of a truncated euro sign
  // give two, and the three of an encoded surrogate give three. The euro string is split before
  // "5" because the hex escape would otherwise take that digit in.
  const Case cases[] = {
      {"two-byte e acute", "caf\xc3\xa9", U"caf\u00e9"},
      {"three-byte euro sign",
       "\xe2\x82\xac"
       "5",
       U"\u20ac5"},
      {"lone continuation byte", "a\x80z", U"a\uFFFDz"},
      {"truncated sequence", "a\xe2\x82", U"a\uFFFD\uFFFD"},
      {"overlong slash", "\xc0\xaf", U"\uFFFD\uFFFD"},
      {"surrogate", "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mask got(80, 20);
    const int advance = got.draw(2, 15, c.text);
    // The expected picture is composed by hand, glyph by glyph. Bounds are relative to the pen on
    // the baseline, so row y of a glyph lands on 15 + MinY + y. Nothing is clipped here, so each
    // text must fit the 80 by 20 mask.
    Mask want(80, 20);
    int pen = 2;
    for (char32_t character : c.characters) {
      const Glyph glyph = RenderGlyph(character, 16, false);
      for (int y = 0; y < glyph.Bounds.Height(); ++y) {
        for (int x = 0; x < glyph.Bounds.Width(); ++x) {
          uint8_t& out =
              want.bytes[(15 + glyph.Bounds.MinY + y) * 80 + pen + glyph.Bounds.MinX + x];
          // Takes the maximum as Draw does, so that neighbouring glyphs that overlap give the same
          // bytes.
          out = std::max(out, glyph.Coverage[y * glyph.Bounds.Width() + x]);
        }
      }
      pen += glyph.Advance;
    }
    EXPECT_EQ(advance, pen - 2);
    EXPECT_EQ(got.bytes, want.bytes);
  }
}

TEST(Latin1, TakesEachByteAsOneCharacter) {
  struct Case {
    std::string in, out;
  };
  // Bytes from 0x80 up become two bytes, such as 0xe9 to c3 a9. The last case passes explicit
  // lengths, since a plain literal would end at the zero byte.
  const Case cases[] = {
      {"", ""},
      {"1000 Hz", "1000 Hz"},
      {"caf\xe9", "caf\xc3\xa9"},
      {"\x80\xff", "\xc2\x80\xc3\xbf"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Latin1(c.in), c.out);
  }
}

}  // namespace
}  // namespace orvane::fontstore
