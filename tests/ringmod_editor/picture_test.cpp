// The editor's picture at content scales other than 1: drawn at the physical size (golden
// pictures, and sharper than the 1x picture scaled up), and redrawn only where it changed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/fault.h"
#include "editor_fixture.h"
#include "golden_image.h"
#include "ringmod/artwork/caption_data.h"
#include "ringmod/artwork/caption_outline.h"
#include "ringmod/artwork/caption_text.h"
#include "ringmod/artwork/ring_bitmap.h"
#include "ringmod/artwork/ring_form.h"
#include "ringmod/artwork/ring_picture.h"
#include "ringmod/editor/dial.h"

namespace orvane::ringmod {
namespace {

using testing::CompareWithGolden;
using testing::EditorTest;
using testing::Picture;
using testing::PlainEvent;

// The mean of the squared differences between the grey levels of horizontally and vertically
// neighbouring pixels: it falls when edges are smeared over more pixels.
double gradientEnergy(const std::vector<uint8_t>& rgba, int width, int height) {
  auto grey = [&](int x, int y) {
    const uint8_t* p = rgba.data() + (size_t(y) * width + x) * 4;
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
  };
  double sum = 0;
  long count = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x + 1 < width) {
        const double d = grey(x + 1, y) - grey(x, y);
        sum += d * d;
        ++count;
      }
      if (y + 1 < height) {
        const double d = grey(x, y + 1) - grey(x, y);
        sum += d * d;
        ++count;
      }
    }
  }
  return sum / double(count);
}

// What the editor shows at `factor` for 10 Hz, through its own drawing path.
class ScaledPictureTest : public EditorTest {
 protected:
  Picture Shown(bool installer, float factor) {
    Make(installer);
    EXPECT_FALSE(view->SetScaleFactor(factor));
    Attach();
    return {script->width, script->height, script->drawn};
  }
};

TEST_F(ScaledPictureTest, MatchesTheGoldenPicturesAtEveryScale) {
  struct Case {
    bool installer;
    float factor;
    const char* name;
  };
  const Case cases[] = {
      {false, 1, "ordinary_1x"}, {false, 1.5f, "ordinary_1.5x"}, {false, 2, "ordinary_2x"},
      {false, 3, "ordinary_3x"}, {true, 1, "2009_1x"},           {true, 1.5f, "2009_1.5x"},
      {true, 2, "2009_2x"},      {true, 3, "2009_3x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture shown = Shown(c.installer, c.factor);
    const int logicalHeight = c.installer ? 130 : 129;
    ASSERT_EQ(shown.width, int(std::lround(147 * c.factor)));
    ASSERT_EQ(shown.height, int(std::lround(logicalHeight * c.factor)));
    EXPECT_EQ(CompareWithGolden(std::string("ring_scale_") + c.name + ".png", shown, 2), "");
  }
}

TEST_F(ScaledPictureTest, ScaleTwoIsSharperThanTheScaledUpLogicalPicture) {
  const Picture native = Shown(false, 2);
  ringBitmap bitmap;
  paintRingX11Text(bitmap.paint(ringLogicalHeight, false, dialGlyph(10)), false, "10 Hz");
  const std::vector<uint8_t> scaled = bitmap.scale(native.width, native.height);
  const double nativeEnergy = gradientEnergy(native.rgba, native.width, native.height);
  const double scaledEnergy = gradientEnergy(scaled, native.width, native.height);
  RecordProperty("native_energy", std::to_string(nativeEnergy));
  RecordProperty("scaled_energy", std::to_string(scaledEnergy));
  std::printf("gradient energy at scale 2: native %.1f, bilinear %.1f, ratio %.2f\n", nativeEnergy,
              scaledEnergy, nativeEnergy / scaledEnergy);
  EXPECT_GE(nativeEnergy, 1.6 * scaledEnergy);
}

// At scale 2 a new value presents only the rows of the dial and the readout; what the window
// then shows equals the whole new picture. An exposure presents everything.
TEST_F(ScaledPictureTest, ANewValuePresentsOnlyTheChangedRows) {
  Shown(false, 2);
  SetHz(250);
  RunTick();
  EXPECT_EQ(script->draws, 1);
  ASSERT_EQ(script->rowDraws.size(), 1u);
  EXPECT_EQ(script->rowDraws[0], std::make_pair(80, 216));
  const std::span<const uint8_t> whole = view->Pixels();
  EXPECT_TRUE(std::equal(whole.begin(), whole.end(), script->drawn.begin(), script->drawn.end()));
  RunTick();
  EXPECT_EQ(script->rowDraws.size(), 1u) << "nothing changed";
  Tick({PlainEvent(ui::panel::Expose)});
  EXPECT_EQ(script->draws, 2);
}

// A picture redrawn in steps equals one drawn afresh, and each step reports only the rows of
// what it changed.
TEST(RingPictureTest, RedrawsOnlyTheChangedPartsAndEqualsAFreshPicture) {
  struct Step {
    int glyph;
    const char* readout;
    int top, bottom;  // the changed rows at scale 2, 0 and 0 for none
  };
  const Step steps[] = {
      {21, "10 Hz", 0, 258},     // the first paint: everything
      {47, "10 Hz", 80, 176},    // the dial square, rows 80 to 176
      {47, "250 Hz", 192, 216},  // the readout bounds, rows 192 to 216
      {47, "250 Hz", 0, 0},      // nothing
      {3, "1.5 kHz", 80, 216},   // both
  };
  ringPicture picture;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.readout);
    const std::span<const uint8_t> stepped =
        picture.paint(294, 258, false, step.glyph, step.readout);
    EXPECT_EQ(picture.changed().Top, step.top);
    EXPECT_EQ(picture.changed().Bottom, step.bottom);
    ringPicture fresh;
    const std::span<const uint8_t> whole = fresh.paint(294, 258, false, step.glyph, step.readout);
    EXPECT_TRUE(std::equal(stepped.begin(), stepped.end(), whole.begin(), whole.end()));
  }
}

// Every scale the editor accepts draws a whole picture whose corners are the grain and whose
// middle is the knob, with no pixel left unpainted.
TEST(RingPictureTest, EveryScaleFillsThePicture) {
  for (const double factor : {0.5, 0.75, 1.25, 2.5, 4.0, 8.0}) {
    SCOPED_TRACE(factor);
    const int width = int(std::lround(147 * factor));
    const int height = int(std::lround(129 * factor));
    ringPicture picture;
    const std::span<const uint8_t> rgba = picture.paint(width, height, false, 32, "10 Hz");
    ASSERT_EQ(rgba.size(), size_t(width) * height * 4);
    for (size_t i = 3; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i], 255) << "pixel " << i / 4;
    // The knob's dark face at the dial's centre, the white indicator straight up from it.
    const uint8_t* centre =
        rgba.data() +
        (size_t(std::lround(64 * factor)) * width + size_t(std::lround(72 * factor))) * 4;
    EXPECT_LT(centre[0], 60);
    const uint8_t* dot =
        rgba.data() +
        (size_t(std::lround((64 - 10.5) * factor)) * width + size_t(std::lround(72 * factor))) * 4;
    EXPECT_GT(dot[0], factor >= 1 ? 240 : 150);
  }
}

// The outlines lay a text out exactly as the pre-rendered faces do, so that a text lies in the
// same place at every scale.
TEST(RingOutlinesTest, AdvancesAndAscendersAgreeWithThePreRenderedFaces) {
  const ringOutlineFaceSet& outlines = ringOutlines();
  const ringX11FaceSet& faces = ringX11Faces();
  for (int f = 0; f < ringX11FaceCount; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(outlines[size_t(f)].ascender, faces[size_t(f)].ascender);
    for (int c = 0; c < 256; ++c) {
      if (faces[size_t(f)].glyphs[size_t(c)].advance == 0) continue;
      EXPECT_EQ(outlines[size_t(f)].glyphs[size_t(c)].advance,
                faces[size_t(f)].glyphs[size_t(c)].advance)
          << "character " << c;
      EXPECT_FALSE(c != ' ' && outlines[size_t(f)].glyphs[size_t(c)].commands.empty());
    }
  }
  // Typed text may hold any printable character.
  for (int c = 0x21; c < 0x7f; ++c) EXPECT_FALSE(outlines[0].glyphs[size_t(c)].commands.empty());
}

TEST(RingOutlinesTest, CorruptDataIsAFault) {
  // A well-formed pair of faces: one glyph '-' (a move and a line) and an empty face.
  const std::vector<uint8_t> good = {39, 0, 1, 0, '-', 0, 20, 0, 2, 0,  0, 0, 1,
                                     0,  2, 0, 1, 0,   3, 0,  4, 0, 58, 0, 0, 0};
  const ringOutlineFaceSet faces = decodeRingOutlines(good);
  EXPECT_EQ(faces[0].glyphs['-'].advance, 20);
  ASSERT_EQ(faces[0].glyphs['-'].commands.size(), 2u);
  EXPECT_EQ(faces[1].ascender, 58);

  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  };
  std::vector<uint8_t> badOp = good;
  badOp[10] = 7;
  std::vector<uint8_t> badCode = good;
  badCode[5] = 1;  // code 256 + '-'
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  trailing.push_back(0);
  const Case cases[] = {{"empty", {}},
                        {"truncated", {good.begin(), good.end() - 3}},
                        {"unknown operation", badOp},
                        {"code beyond 255", badCode},
                        {"bytes after the faces", trailing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      (void)decodeRingOutlines(c.data);
      ADD_FAILURE() << "no fault";
    } catch (const base::Fault& fault) {
      EXPECT_EQ(std::string(fault.what()), errRingOutlines);
    }
  }
}

}  // namespace
}  // namespace orvane::ringmod
