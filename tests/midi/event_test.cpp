/*
 * Checks how one MIDI event is named, printed, read and shifted. A single struct serves the
 * different event types, so the type decides which fields count: String prints those that apply to
 * it, and Note and Velocity return 0 where the type has none. Type numbers without a name are
 * still accepted and printed with the number.
 */
#include "runtime/midi/event.h"

#include <gtest/gtest.h>

namespace orvane::midi {
namespace {

// Fills the fields directly, so tests can use type numbers that have no name and give data bytes
// to types that ignore them. Bend and SysEx keep their defaults until the test sets them.
Event make(EventType type, uint8_t channel, uint8_t data1, uint8_t data2, int32_t offset) {
  Event event;
  event.Type = type;
  event.Channel = channel;
  event.Data1 = data1;
  event.Data2 = data2;
  event.Offset = offset;
  return event;
}

TEST(EventTypeTest, Names) {
  struct Case {
    int value;
    const char* want;
  };
  const Case cases[] = {
      {0, "NoteOff"},       {1, "NoteOn"},          {2, "PolyPressure"},   {3, "ControlChange"},
      {4, "ProgramChange"}, {5, "ChannelPressure"}, {6, "PitchBend"},      {7, "SysEx"},
      {8, "Clock"},         {9, "Start"},           {10, "Stop"},          {11, "Continue"},
      {12, "Reset"},        {13, "ActiveSensing"},  {14, "EventType(14)"}, {255, "EventType(255)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(EventTypeName(static_cast<EventType>(c.value)), c.want);
  }
}

TEST(EventTest, String) {
  Event bend = make(EventType::kPitchBend, 3, 0, 0, 7);
  // The bend has its own signed field; -8192 is the lowest value of a 14-bit bend centred on 0.
  bend.Bend = -8192;
  Event sysex = make(EventType::kSysEx, 0, 0, 0, 0);
  sysex.SysEx = {0xF0, 0x7E, 0xF7};
  struct Case {
    Event event;
    const char* want;
  };
  // Some cases carry bytes that must not appear in the text: the 99 in ProgramChange and
  // ChannelPressure, and the channel and data of Clock.
  const Case cases[] = {
      {NewNoteOn(0, 60, 100, 5), "NoteOn{ch:0, note:60, vel:100, offset:5}"},
      {make(EventType::kNoteOff, 15, 127, 0, 0), "NoteOff{ch:15, note:127, vel:0, offset:0}"},
      {make(EventType::kPolyPressure, 1, 64, 90, 2),
       "PolyPressure{ch:1, note:64, pressure:90, offset:2}"},
      {make(EventType::kControlChange, 2, 7, 127, 3),
       "ControlChange{ch:2, ctrl:7, val:127, offset:3}"},
      {make(EventType::kProgramChange, 4, 12, 99, 4), "ProgramChange{ch:4, prog:12, offset:4}"},
      {make(EventType::kChannelPressure, 5, 33, 99, 5),
       "ChannelPressure{ch:5, pressure:33, offset:5}"},
      {bend, "PitchBend{ch:3, val:-8192, offset:7}"},
      {sysex, "SysEx{bytes:3, offset:0}"},
      {make(EventType::kClock, 9, 9, 9, 11), "Clock{offset:11}"},
      {make(static_cast<EventType>(20), 0, 0, 0, 0), "EventType(20){offset:0}"},
      {make(static_cast<EventType>(20), 0, 0, 0, -3), "EventType(20){offset:-3}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(c.event.String(), c.want);
  }
}

TEST(EventTest, NoteAndVelocityByType) {
  struct Case {
    EventType type;
    uint8_t wantNote;
    uint8_t wantVelocity;
  };
  // The data bytes are 60 and 90 throughout. PolyPressure has a note, but its second byte is a
  // pressure, so its velocity is 0.
  const Case cases[] = {
      {EventType::kNoteOff, 60, 90},      {EventType::kNoteOn, 60, 90},
      {EventType::kPolyPressure, 60, 0},  {EventType::kControlChange, 0, 0},
      {EventType::kProgramChange, 0, 0},  {EventType::kPitchBend, 0, 0},
      {static_cast<EventType>(99), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EventTypeName(c.type));
    Event event = make(c.type, 1, 60, 90, 0);
    EXPECT_EQ(event.Note(), c.wantNote);
    EXPECT_EQ(event.Velocity(), c.wantVelocity);
  }
}

TEST(EventTest, ShiftOffsetReturnsAShiftedCopy) {
  const Event event = NewNoteOn(2, 61, 101, 70);
  // 70 - 64 = 6, while the original keeps its 70.
  Event shifted = event.ShiftOffset(-64);
  EXPECT_EQ(shifted.Offset, 6);
  EXPECT_EQ(event.Offset, 70);
  EXPECT_EQ(shifted.String(), "NoteOn{ch:2, note:61, vel:101, offset:6}");
}

TEST(EventTest, NewNoteOffMirrorsNewNoteOn) {
  // Takes its arguments in the same order as NewNoteOn: channel, note, velocity, offset.
  Event off = NewNoteOff(1, 62, 0, 9);
  EXPECT_EQ(off.Type, EventType::kNoteOff);
  EXPECT_EQ(off.String(), "NoteOff{ch:1, note:62, vel:0, offset:9}");
}

}  // namespace
}  // namespace orvane::midi
