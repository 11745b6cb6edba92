/*
 * Checks that GetSamplesPerBeat returns sampleRate x 60 / tempo, and 0 whenever the tempo is
 * flagged absent or is not a positive number.
 */
#include "runtime/process/transport_info.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane::process {
namespace {

TEST(TransportInfoTest, SamplesPerBeat) {
  struct Case {
    const char* name;
    bool hasTempo;
    double tempo;
    double sampleRate;
    double want;
  };
  // NaN makes every ordered comparison false, so a check written as tempo <= 0 would let it
  // through; the expected result is still 0.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"120 bpm at 48 kHz is half a second", true, 120, 48000, 24000},
      {"60 bpm at 44.1 kHz is one second", true, 60, 44100, 44100},
      {"no valid tempo", false, 120, 48000, 0},
      {"zero tempo", true, 0, 48000, 0},
      {"negative tempo", true, -120, 48000, 0},
      {"NaN tempo", true, nan, 48000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransportInfo transport;
    transport.HasTempo = c.hasTempo;
    transport.Tempo = c.tempo;
    EXPECT_DOUBLE_EQ(transport.GetSamplesPerBeat(c.sampleRate), c.want);
  }
}

}  // namespace
}  // namespace orvane::process
