/*
 * Checks the mapping from a channel count to a speaker bit mask, from negative counts up to more
 * channels than the mask has bits.
 */
#include "runtime/bus/arrangement.h"

#include <gtest/gtest.h>

namespace orvane::bus {
namespace {

TEST(BusArrangementTest, ByChannelCount) {
  struct Case {
    int32_t channels;
    SpeakerArrangement want;
  };
  // From 9 channels on, the expected mask is simply the low n bits, and 64 or more set them all.
  const Case cases[] = {
      {-1, 0},
      {0, 0},
      {1, 0x80000},
      {2, 3},
      {3, 7},
      {4, 0x33},
      {5, 0x37},
      {6, 0x3F},
      {7, 0x637},
      {8, 0x63F},
      {9, 0x1FF},
      {32, 0xFFFFFFFF},
      {63, 0x7FFFFFFFFFFFFFFF},
      {64, 0xFFFFFFFFFFFFFFFF},
      {1000, 0xFFFFFFFFFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    EXPECT_EQ(busArrangement(c.channels), c.want);
  }
}

TEST(BusArrangementTest, AllSpeakersIsMinusOneAsSigned) {
  EXPECT_EQ(static_cast<int64_t>(busArrangement(64)), -1);
}

}  // namespace
}  // namespace orvane::bus
