// The dial's mapping between position and frequency, and the frame that shows a frequency.
#include "ringmod/editor/dial.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane::ringmod {
namespace {

TEST(DialTest, PositionAndValueAreInverseAcrossTheRange) {
  EXPECT_EQ(dialPosition(0.01f), 0);
  EXPECT_EQ(dialPosition(1000), 1);
  EXPECT_EQ(dialValue(0), 0.01f);
  EXPECT_EQ(dialValue(1), 1000);
  EXPECT_EQ(dialValue(-0.5), 0.01f);
  EXPECT_EQ(dialValue(1.5), 1000);
  for (double hz : {0.01, 0.1, 1.0, 10.0, 20.0, 440.0, 999.0}) {
    SCOPED_TRACE(hz);
    EXPECT_NEAR(dialValue(dialPosition(hz)), hz, hz * 1e-5 + 1e-6);
  }
  // The curve: position = ((hz - 0.01) / 999.99)^(2^-2.07).
  EXPECT_NEAR(dialPosition(10), std::pow(9.99 / 999.99, std::exp2(-2.07)), 1e-6);
}

TEST(DialTest, GlyphOfAFrequency) {
  struct Case {
    double hz;
    int glyph;
  };
  const Case cases[] = {{0.01, 0}, {10, 21}, {1000, 64}, {2000, 64}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    EXPECT_EQ(dialGlyph(c.hz), c.glyph);
  }
  // Frame k covers positions k/65 up to (k+1)/65.
  EXPECT_EQ(dialGlyph(dialValue(0.5)), 32);
}

}  // namespace
}  // namespace orvane::ringmod
