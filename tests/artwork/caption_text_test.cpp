#include "ringmod/artwork/caption_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ringmod/artwork/caption_data.h"

namespace orvane::ringmod {
namespace {

using Bytes = std::vector<uint8_t>;

// A face with 'a': a 2 x 3 block of coverage 255 with advance 3, left bearing 1, top 2; and 'b':
// one sample of 100 with advance 5, left 0, top 0. Ascender 4.
ringX11Face smallFace() {
  ringX11Face face;
  face.ascender = 4;
  face.glyphs['a'] = {3, 1, 2, 2, 3, Bytes(6, 255)};
  face.glyphs['b'] = {5, 0, 0, 1, 1, Bytes{100}};
  return face;
}

// A style whose bounds are 4 x 2 pixels: a 16 x 8 sample mask.
ringCaptionStyle smallStyle(bool centered, int offsetY = 0) {
  return {{0, 0, 4, 2}, 0, offsetY, centered, {0, 0, 0}};
}

// The mask's rows as text: '.' for 0, '#' for 255, 'b' for 100, '?' otherwise.
std::vector<std::string> picture(const ringCaptionMask& mask) {
  std::vector<std::string> rows;
  for (int y = 0; y < mask.height; ++y) {
    std::string row;
    for (int x = 0; x < mask.width; ++x) {
      const uint8_t v = mask.coverage[static_cast<size_t>(y) * mask.width + x];
      row.push_back(v == 0 ? '.' : v == 255 ? '#' : v == 100 ? 'b' : '?');
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(CaptionText, PaintPlacesGlyphsAtPenAndBaseline) {
  struct Case {
    const char* text;
    bool centered;
    int offsetY;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a",
       false,
       0,
       {"................", "................", ".##.............", ".##.............",
        ".##.............", "................", "................", "................"}},
      // 'b' sits on the baseline (row 4); the pen moves by each advance.
      {"ab",
       false,
       0,
       {"................", "................", ".##.............", ".##.............",
        ".##b............", "................", "................", "................"}},
      // Centred: the pen starts at (16 - 6) / 2 = 5.
      {"aa",
       true,
       0,
       {"................", "................", "......##.##.....", "......##.##.....",
        "......##.##.....", "................", "................", "................"}},
      // A character outside the face draws nothing and does not move the pen.
      {"a%a",
       false,
       0,
       {"................", "................", ".##.##..........", ".##.##..........",
        ".##.##..........", "................", "................", "................"}},
      // The baseline moves by offsetY samples; rows above the mask are clipped.
      {"a",
       false,
       -3,
       {".##.............", ".##.............", "................", "................",
        "................", "................", "................", "................"}},
      // Wider than the bounds: the pen starts at (16 - 21) / 2 = -2, truncated toward zero, so
      // the first 'b' falls left of the mask and the last 'a' right of it.
      {"bbbaa",
       true,
       0,
       {"................", "................", "..............##", "..............##",
        "...b....b.....##", "................", "................", "................"}},
  };
  const ringX11Face face = smallFace();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ringCaptionMask mask = face.paint(c.text, smallStyle(c.centered, c.offsetY));
    EXPECT_EQ(mask.width, 16);
    EXPECT_EQ(mask.height, 8);
    EXPECT_EQ(picture(mask), c.want);
  }
}

TEST(CaptionText, OverlappingGlyphsKeepTheLargerCoverage) {
  ringX11Face face;
  face.ascender = 1;
  face.glyphs['x'] = {0, 0, 1, 2, 1, Bytes{50, 200}};
  face.glyphs['y'] = {0, 1, 1, 2, 1, Bytes{100, 20}};
  const ringCaptionMask mask = face.paint("xy", smallStyle(false));
  EXPECT_EQ(Bytes(mask.coverage.begin(), mask.coverage.begin() + 4), (Bytes{50, 200, 20, 0}));
}

TEST(CaptionText, BlendMixesInkByTheBlockSum) {
  // A 147 x 2 picture of (10, 20, 30, 77); a 3 x 1 pixel style at (144, 1) with ink (250, 0, 100).
  std::vector<uint8_t> rgba(ringLogicalWidth * 2 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 10, rgba[i + 1] = 20, rgba[i + 2] = 30, rgba[i + 3] = 77;
  }
  const ringCaptionStyle style{{144, 1, 147, 2}, 0, 0, false, {250, 0, 100}};
  ringCaptionMask mask{12, 4, Bytes(48, 0)};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) mask.coverage[y * 12 + x] = 255;  // pixel 144: full
  }
  mask.coverage[4] = 255;  // pixel 145: sum 255; pixel 146 stays empty
  mask.coverage[5] = 1;
  blendRingCaption(rgba, mask, style);

  auto at = [&](int x, int y) {
    const size_t i = (static_cast<size_t>(y) * ringLogicalWidth + x) * 4;
    return Bytes(rgba.begin() + i, rgba.begin() + i + 4);
  };
  EXPECT_EQ(at(144, 1), (Bytes{250, 0, 100, 77}));
  // Sum 256: (ink x 256 + old x 3824) / 4080, rounded down.
  EXPECT_EQ(at(145, 1), (Bytes{25, 18, 34, 77}));
  EXPECT_EQ(at(146, 1), (Bytes{10, 20, 30, 77}));
  EXPECT_EQ(at(144, 0), (Bytes{10, 20, 30, 77}));
}

TEST(CaptionText, BlendLeavesOutRowsBeyondThePicture) {
  std::vector<uint8_t> rgba(ringLogicalWidth * 4, 0);  // one row
  const ringCaptionStyle style{{0, 0, 1, 3}, 0, 0, false, {255, 255, 255}};
  const ringCaptionMask mask{4, 12, Bytes(48, 255)};
  blendRingCaption(rgba, mask, style);
  EXPECT_EQ(rgba[0], 255);
  EXPECT_EQ(rgba[4], 0);
}

TEST(CaptionText, ReadoutIsCentredWithTheRegularFace) {
  const ringX11Face& face = ringX11Faces()[ringX11Regular];
  const ringCaptionStyle style = ringReadoutStyle();
  for (const char* text : {"10 Hz", "1000 Hz", "0.01 Hz", "1 kHz", "-12.5 Hz"}) {
    SCOPED_TRACE(text);
    const ringCaptionMask mask = face.paint(text, style);
    ASSERT_EQ(mask.width, 105 * 4);
    ASSERT_EQ(mask.height, 12 * 4);
    int sum = 0;
    for (const char* c = text; *c != 0; ++c)
      sum += face.glyphs[static_cast<unsigned char>(*c)].advance;
    EXPECT_EQ(face.textAdvance(text), sum);

    int inkLeft = mask.width, inkRight = -1, inkTop = mask.height, inkBottom = -1;
    for (int y = 0; y < mask.height; ++y) {
      for (int x = 0; x < mask.width; ++x) {
        if (mask.coverage[static_cast<size_t>(y) * mask.width + x] == 0) continue;
        inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
        inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
      }
    }
    ASSERT_GE(inkRight, 0) << "no ink";
    // The ink spans the advances, less the side bearings, around the middle of the field.
    const int start = (mask.width - sum) / 2;
    EXPECT_GE(inkLeft, start);
    EXPECT_LE(inkRight, start + sum);
    EXPECT_GT(inkRight - inkLeft, sum - 12);
    EXPECT_NEAR((inkLeft + inkRight) / 2.0, mask.width / 2.0, 8.0);
    // Figures reach from near the ascender down to the baseline.
    EXPECT_LE(inkTop, face.ascender - 25);
    EXPECT_LE(inkBottom, face.ascender + 10);
  }
}

// A black 147 x 129 picture with both texts.
std::vector<uint8_t> paintedPicture(bool installer, std::string_view readout) {
  std::vector<uint8_t> rgba(ringLogicalWidth * 129 * 4, 0);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  paintRingX11Text(rgba, installer, readout);
  return rgba;
}

bool inside(const ringRect& r, int x, int y) {
  return x >= r.X1 && x < r.X2 && y >= r.Y1 && y < r.Y2;
}

TEST(CaptionText, TextsStayInsideTheirBounds) {
  for (bool installer : {false, true}) {
    SCOPED_TRACE(installer);
    const std::vector<uint8_t> rgba = paintedPicture(installer, "10 Hz");
    const ringRect title = ringTitleStyle(installer).bounds;
    const ringRect readout = ringReadoutStyle().bounds;
    int titleInk = 0, readoutInk = 0;
    for (int y = 0; y < 129; ++y) {
      for (int x = 0; x < ringLogicalWidth; ++x) {
        const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * ringLogicalWidth + x) * 4;
        ASSERT_EQ(p[3], 255);
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
        ASSERT_TRUE(inside(title, x, y) || inside(readout, x, y)) << x << "," << y;
        if (inside(title, x, y)) {
          ++titleInk;
          EXPECT_LE(p[0], 141);  // toward the title's ink, the panel colour
        } else {
          ++readoutInk;
          EXPECT_LE(p[0], 242);  // toward the readout's light ink
        }
      }
    }
    EXPECT_GT(titleInk, 100);
    EXPECT_GT(readoutInk, 30);
  }
}

TEST(CaptionText, ReadoutIsCutAt15BytesAndAtNul) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view readout;
    std::string_view drawn;
  };
  const Case cases[] = {
      {"1234567890.12345678 Hz"sv, "1234567890.1234"sv},
      {"10\0 kHz"sv, "10"sv},
      {"1%0"sv, "10"sv},
      {""sv, ""sv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawn);
    EXPECT_EQ(paintedPicture(false, c.readout), paintedPicture(false, c.drawn));
  }
  EXPECT_NE(paintedPicture(false, "1234567890.1234"), paintedPicture(false, "1234567890.123"));
}

TEST(CaptionText, TitleOfThe2009EditionSitsTwoSamplesHigher) {
  const ringX11Face& bold = ringX11Faces()[ringX11Bold];
  const ringCaptionMask normal = bold.paint("Frequency", ringTitleStyle(false));
  const ringCaptionMask installer = bold.paint("Frequency", ringTitleStyle(true));
  ASSERT_EQ(normal.width, installer.width);
  ASSERT_EQ(normal.height, installer.height);
  const size_t shift = static_cast<size_t>(2) * normal.width;
  EXPECT_EQ(Bytes(installer.coverage.begin(), installer.coverage.end() - shift),
            Bytes(normal.coverage.begin() + shift, normal.coverage.end()));
  EXPECT_EQ(ringTitleStyle(true).bounds.X1, ringTitleStyle(false).bounds.X1 - 2);
  EXPECT_EQ(ringTitleStyle(true).bounds.Y1, ringTitleStyle(false).bounds.Y1 - 2);
}

}  // namespace
}  // namespace orvane::ringmod
