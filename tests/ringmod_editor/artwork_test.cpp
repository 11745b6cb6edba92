// The editor's picture: the artwork form, the dial frames, the texts on a clean copy and the
// scaling to the window's size.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "golden_image.h"
#include "ringmod/artwork/caption_style.h"
#include "ringmod/artwork/caption_text.h"
#include "ringmod/artwork/dial_strip.h"
#include "ringmod/artwork/ring_bitmap.h"
#include "ringmod/artwork/ring_form.h"

namespace orvane::ringmod {
namespace {

using testing::CompareWithGolden;
using testing::Picture;

constexpr int W = ringLogicalWidth;

// Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, with the top byte zero, so pixels
// can be compared as whole integers.
uint32_t packed(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

constexpr uint32_t light = 242u << 16 | 241u << 8 | 238u;
constexpr uint32_t panel = uint32_t(panelRed) << 16 | uint32_t(panelGreen) << 8 | panelBlue;
constexpr uint32_t field = 62u << 16 | 58u << 8 | 49u;

// The background grain, made here from its definition: one draw of the sequence
// seed * 0x08088405 + 1 per pixel from seed 0, bottom row first, smoothed by 0.97 / 0.03 and
// lifted toward the vertical middle.
std::vector<uint32_t> grain(int height) {
  std::vector<uint32_t> out(size_t(W) * height);
  uint32_t seed = 0;
  float s = 0;
  for (int y = height - 1; y >= 0; --y) {
    // Runs from about -1 at the top to 0 at the middle row. In a picture 129 high, row 64 gets the
    // full lift of 0.1 and row 0 only about 0.0016.
    const double ny = double(y - height / 2) * 2 / height;
    const float lift = float((1 - ny * ny) * 0.1);
    for (int x = 0; x < W; ++x) {
      // Relies on unsigned wraparound at 32 bits. Both the seed and the smoothed value carry over
      // from one row to the next, so visiting the pixels in another order would change the whole
      // picture.
      seed = seed * 0x08088405u + 1;
      // Computed in double and narrowed to float each time. The comparison with the form is exact,
      // so this rounding has to stay as it is.
      s = float(s * 0.97 + seed / 4294967296.0 * 0.03);
      const float shade = s - lift;
      // A smaller shade is lighter: the full lift of 0.1 adds 8 to red, 7.2 to green and 5.2 to
      // blue before rounding.
      out[size_t(y) * W + x] = packed(int(std::nearbyint(141 - 80 * double(shade))),
                                      int(std::nearbyint(132 - 72 * double(shade))),
                                      int(std::nearbyint(112 - 52 * double(shade))));
    }
  }
  return out;
}

struct Edition {
  // Also part of the golden picture's file name, so a new name here needs a matching file.
  const char* name;
  bool installer;
  int height;
};
constexpr Edition editions[] = {{"ordinary", false, ringLogicalHeight},
                                {"2009", true, ringInstallerHeight}};

TEST(RingFormTest, IsTheSameOnEveryPaintAndHasTheEditionsSize) {
  for (const Edition& e : editions) {
    SCOPED_TRACE(e.name);
    const std::vector<uint32_t> first = paintRingForm(e.height, e.installer);
    EXPECT_EQ(first.size(), size_t(W) * e.height);
    // A second paint catches state left over from the first, such as a random seed that is not
    // reset.
    EXPECT_EQ(first, paintRingForm(e.height, e.installer));
  }
}

TEST(RingFormTest, OutsideTheBorderIsTheGrainExactly) {
  for (const Edition& e : editions) {
    SCOPED_TRACE(e.name);
    const std::vector<uint32_t> form = paintRingForm(e.height, e.installer);
    const std::vector<uint32_t> expected = grain(e.height);
    // The light border covers x 8 to outerRight (139 or 137) and y 8 to 121.
    const int right = e.installer ? 137 : 139;
    int checked = 0;
    for (int y = 0; y < e.height; ++y) {
      for (int x = 0; x < W; ++x) {
        // The right and bottom limits are exclusive. The title tab, panel and readout field all
        // lie within this rectangle and are left to the next test.
        if (x >= 8 && x < right && y >= 8 && y < 121) continue;
        ASSERT_EQ(form[size_t(y) * W + x], expected[size_t(y) * W + x]) << x << ", " << y;
        ++checked;
      }
    }
    // Guards against a test that passes because it skipped everything. The ordinary picture of 147
    // x 129 leaves 4160 pixels outside the border.
    EXPECT_GT(checked, 3000);
  }
}

TEST(RingFormTest, BorderTitleTabPanelAndReadoutFieldLieWhereTheEditionPutsThem) {
  struct Case {
    bool installer;
    int x, y;
    uint32_t colour;
    const char* what;
  };
  // Some points appear for both editions with different colours: at 98, 20 the ordinary title tab
  // is light where the 2009 edition already shows its panel. Mixing up the two shapes would
  // therefore fail.
  const Case cases[] = {
      {false, 8, 60, light, "left border"},
      {false, 50, 20, light, "title tab"},
      {false, 98, 20, light, "title tab right of 2009's notch"},
      {false, 20, 30, light, "title tab below 2009's notch"},
      {false, 138, 60, light, "right border"},
      {false, 120, 20, panel, "panel right of the notch"},
      {false, 20, 60, panel, "panel"},
      {false, 60, 117, panel, "panel bottom"},
      {false, 30, 102, field, "readout field"},
      {true, 8, 60, light, "left border"},
      {true, 50, 20, light, "title tab"},
      {true, 98, 20, panel, "panel right of the notch"},
      {true, 20, 30, panel, "panel below the notch"},
      {true, 136, 60, light, "right border"},
      {true, 60, 118, panel, "panel bottom"},
      {true, 30, 102, field, "readout field"},
  };
  // Indexed by the installer flag below, so the ordinary form must come first.
  const std::vector<uint32_t> forms[] = {paintRingForm(ringLogicalHeight, false),
                                         paintRingForm(ringInstallerHeight, true)};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.installer ? "2009 " : "") + c.what);
    EXPECT_EQ(forms[c.installer][size_t(c.y) * W + c.x], c.colour) << std::hex;
  }
  // Beyond the 2009 edition's narrower border there is grain, not border.
  EXPECT_EQ(forms[1][size_t(60) * W + 138], grain(ringInstallerHeight)[size_t(60) * W + 138]);
}

TEST(RingBitmapTest, PaintShowsTheRequestedDialFrameAndOnlyThere) {
  ringBitmap bitmap;
  const std::span<uint8_t> first = bitmap.paint(ringLogicalHeight, false, 0);
  // Copied because the span only views the bitmap's pixels, and the second paint may write to the
  // same memory.
  const std::vector<uint8_t> frame0(first.begin(), first.end());
  EXPECT_EQ(bitmap.glyph, 0);
  const std::span<uint8_t> second = bitmap.paint(ringLogicalHeight, false, 64);
  EXPECT_EQ(bitmap.glyph, 64);
  const std::span<const uint32_t> dials = ringDials();
  for (int y = 0; y < ringLogicalHeight; ++y) {
    for (int x = 0; x < W; ++x) {
      const uint8_t* p = second.data() + (size_t(y) * W + x) * 4;
      const bool inDial =
          x >= dialLeft && x < dialLeft + dialSize && y >= dialTop && y < dialTop + dialSize;
      if (inDial) {
        // The dial frames are stored one after another, each dialSize squared pixels in rows from
        // the top, so frame 64 starts at 64 times that size.
        const uint32_t want = dials[size_t(64) * dialSize * dialSize +
                                    size_t(y - dialTop) * dialSize + (x - dialLeft)];
        ASSERT_EQ(packed(p[0], p[1], p[2]), want) << x << ", " << y;
      } else {
        // Outside the dial nothing may depend on the requested frame, so these bytes must match
        // the first paint, alpha included.
        ASSERT_EQ(std::memcmp(p, frame0.data() + (size_t(y) * W + x) * 4, 4), 0) << x << ", " << y;
      }
      ASSERT_EQ(p[3], 255);
    }
  }
}

// Rectangle check: where the two pictures differ.
struct Box {
  // Starts as an empty box: the lower limits are beyond any pixel compared here and the upper ones
  // are -1. An x2 still at -1 afterwards means the pictures are equal.
  int x1 = W, y1 = 1000, x2 = -1, y2 = -1;
};
Box differences(std::span<const uint8_t> a, std::span<const uint8_t> b, int height) {
  Box box;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < W; ++x) {
      if (std::memcmp(a.data() + (size_t(y) * W + x) * 4, b.data() + (size_t(y) * W + x) * 4, 4)) {
        // All four sides are inclusive, unlike the X2 and Y2 of the style bounds. That is why the
        // checks below use less-than for the right and bottom.
        box = {std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x), std::max(box.y2, y)};
      }
    }
  }
  return box;
}

TEST(RingBitmapTest, DifferentReadoutsDifferOnlyInsideTheReadoutBounds) {
  for (const Edition& e : editions) {
    SCOPED_TRACE(e.name);
    ringBitmap bitmap;
    std::span<uint8_t> picture = bitmap.paint(e.height, e.installer, 21);
    paintRingX11Text(picture, e.installer, "10 Hz");
    const std::vector<uint8_t> ten(picture.begin(), picture.end());
    // The texts always go onto a clean copy.
    picture = bitmap.paint(e.height, e.installer, 21);
    paintRingX11Text(picture, e.installer, "1 kHz");
    const Box box = differences(ten, picture, e.height);
    const ringRect bounds = ringReadoutStyle().bounds;
    // An empty box would meet most of the bounds checks below, so the test first makes sure that
    // there is a difference at all.
    ASSERT_GE(box.x2, 0) << "the readouts look the same";
    EXPECT_GE(box.x1, bounds.X1);
    EXPECT_GE(box.y1, bounds.Y1);
    EXPECT_LT(box.x2, bounds.X2);
    EXPECT_LT(box.y2, bounds.Y2);
  }
}

TEST(RingBitmapTest, TheTitleMovesWithTheEdition) {
  // Text ink only changes pixels inside each edition's title bounds.
  for (const Edition& e : editions) {
    SCOPED_TRACE(e.name);
    ringBitmap bitmap;
    const std::span<uint8_t> clean = bitmap.paint(e.height, e.installer, 0);
    // Saved before the same bitmap is painted again and the text is drawn into it.
    const std::vector<uint8_t> before(clean.begin(), clean.end());
    std::span<uint8_t> picture = bitmap.paint(e.height, e.installer, 0);
    paintRingX11Text(picture, e.installer, "");
    const Box box = differences(before, picture, e.height);
    const ringRect title = ringTitleStyle(e.installer).bounds;
    ASSERT_GE(box.x2, 0);
    EXPECT_GE(box.x1, title.X1);
    EXPECT_GE(box.y1, title.Y1);
    EXPECT_LT(box.x2, title.X2);
    EXPECT_LT(box.y2, title.Y2);
  }
}

// The bilinear filter sampled from pixel centres with clamped edges, made here independently.
std::vector<uint8_t> bilinear(std::span<const uint8_t> src, int sw, int sh, int dw, int dh) {
  std::vector<uint8_t> out(size_t(dw) * dh * 4);
  for (int y = 0; y < dh; ++y) {
    for (int x = 0; x < dw; ++x) {
      // Maps the centre of a target pixel back to the source. At 2x, target column 0 gives -0.25
      // and column 1 gives 0.25.
      const double sx = (x + 0.5) * sw / dw - 0.5, sy = (y + 0.5) * sh / dh - 0.5;
      // Rounding down is needed for the negative positions at the edge: -0.25 must give pixel -1
      // with a fraction of 0.75, where truncation would give 0 and a negative fraction.
      const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
      const double fx = sx - x0, fy = sy - y0;
      for (int c = 0; c < 4; ++c) {
        auto at = [&](int px, int py) {
          // Positions outside the picture repeat the edge pixel, so the -1 from above reads column
          // 0 and the border keeps its colour.
          px = std::clamp(px, 0, sw - 1);
          py = std::clamp(py, 0, sh - 1);
          return double(src[(size_t(py) * sw + px) * 4 + c]);
        };
        const double v = (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
                         (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
        out[(size_t(y) * dw + x) * 4 + c] = uint8_t(std::lround(v));
      }
    }
  }
  return out;
}

TEST(RingBitmapTest, ScaleKeepsTheLogicalPictureAndScalesBilinearly) {
  ringBitmap bitmap;
  std::span<uint8_t> picture = bitmap.paint(ringLogicalHeight, false, 21);
  paintRingX11Text(picture, false, "10 Hz");
  // The unscaled picture with its texts is both the expected result at the logical size and the
  // source for the reference filter.
  const std::vector<uint8_t> logical(picture.begin(), picture.end());
  EXPECT_EQ(bitmap.scale(W, ringLogicalHeight), logical);

  struct Case {
    int width, height;
    int tolerance;
  };
  // At 2x the sample points fall on quarter pixels and the image pass is exact; elsewhere its
  // 1/256 pixel steps may round one step apart.
  for (const Case& c : {Case{294, 258, 0}, Case{74, 65, 1}, Case{221, 194, 1}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::vector<uint8_t> scaled = bitmap.scale(c.width, c.height);
    ASSERT_EQ(scaled.size(), size_t(c.width) * c.height * 4);
    const Picture made{c.width, c.height, scaled};
    const Picture reference{c.width, c.height,
                            bilinear(logical, W, ringLogicalHeight, c.width, c.height)};
    EXPECT_LE(testing::LargestDifference(made, reference), c.tolerance);
  }
  // Eight times the logical size. Only the length of the result is checked here, not its pixels.
  const std::vector<uint8_t> largest = bitmap.scale(1176, 1032);
  EXPECT_EQ(largest.size(), size_t(1176) * 1032 * 4);
}

TEST(RingBitmapTest, TheTenHertzPictureMatchesTheGoldenOne) {
  for (const Edition& e : editions) {
    SCOPED_TRACE(e.name);
    ringBitmap bitmap;
    // The dial frame and the readout are passed separately and nothing links them here, so
    // changing one of them calls for changing the other and the golden files.
    std::span<uint8_t> picture = bitmap.paint(e.height, e.installer, 21);
    paintRingX11Text(picture, e.installer, "10 Hz");
    const Picture made{W, e.height, {picture.begin(), picture.end()}};
    const std::string name = std::string("ring_10hz_") + e.name + ".png";
    // Anti-aliasing may move by a step or two when the renderer's kernels change.
    EXPECT_EQ(CompareWithGolden(name, made, 2), "");
  }
}

}  // namespace
}  // namespace orvane::ringmod
