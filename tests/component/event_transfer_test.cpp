// Conversion of the host's note events into MIDI events.
#include "runtime/component/event_transfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane::component {
namespace {

TEST(EventTransferTest, VelocityToMIDIRoundsHalvesAwayFromZeroAndClamps) {
  struct Case {
    float velocity;
    uint8_t midi;
  };
  // Velocities scale by 127: 0.5 gives 63.5, which rounds up to 64, and 0.1 gives 12.7, which
  // becomes 13. Results outside 0 to 127 are clamped, and NaN counts as 0.
  const Case cases[] = {{0.5f, 64},
                        {1.0f, 127},
                        {1.2f, 127},
                        {-0.1f, 0},
                        {0.0f, 0},
                        {0.1f, 13},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {1e30f, 127},
                        {-1e30f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.velocity);
    EXPECT_EQ(velocityToMIDI(c.velocity), c.midi);
  }
}

TEST(EventTransferTest, OnlyNoteOnsAndNoteOffsAreConverted) {
  midi::Event event;
  // Channel 0x103 keeps its low byte 3, and pitch 0x13C keeps 0x3C, which is 60.
  ASSERT_TRUE(convertEvent({process::HostNoteEvent::kNoteOn, 5, 0x103, 0x13C, 0.5f}, event));
  EXPECT_EQ(event.String(), "NoteOn{ch:3, note:60, vel:64, offset:5}") << "low 8 bits";
  ASSERT_TRUE(convertEvent({process::HostNoteEvent::kNoteOff, -2, 15, 127, 1.0f}, event));
  EXPECT_EQ(event.String(), "NoteOff{ch:15, note:127, vel:127, offset:-2}");
  EXPECT_FALSE(convertEvent({process::HostNoteEvent::kOther, 0, 0, 0, 0}, event));
}

TEST(EventTransferTest, PublishingShiftsTheRangesEventsToItsStart) {
  // The range is 64 up to but not including 128, so the events at 63 and 128 are dropped. Those at
  // 64 and 70 move to 0 and 6 and come out in order of offset, not in the order listed here.
  const std::vector<midi::Event> block = {
      midi::NewNoteOn(0, 1, 1, 70), midi::NewNoteOn(0, 2, 1, 64), midi::NewNoteOn(0, 3, 1, 128),
      midi::NewNoteOn(0, 4, 1, 63)};
  midi::EventBuffer events;
  events.AddInputEvent(midi::NewNoteOn(0, 9, 9, 0));  // left from before: cleared
  publishInputEvents(block, 64, 128, events);
  ASSERT_EQ(events.InputQueue().Size(), 2u);
  EXPECT_EQ(events.InputQueue().Events()[0].String(), "NoteOn{ch:0, note:2, vel:1, offset:0}");
  EXPECT_EQ(events.InputQueue().Events()[1].String(), "NoteOn{ch:0, note:1, vel:1, offset:6}");
}

}  // namespace
}  // namespace orvane::component
