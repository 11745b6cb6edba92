// The runtime's compact MIDI event record and its text form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::midi {

enum class EventType : uint8_t {
  kNoteOff = 0,
  kNoteOn = 1,
  kPolyPressure = 2,
  kControlChange = 3,
  kProgramChange = 4,
  kChannelPressure = 5,
  kPitchBend = 6,
  kSysEx = 7,
  kClock = 8,
  kStart = 9,
  kStop = 10,
  kContinue = 11,
  kReset = 12,
  kActiveSensing = 13,
};

// "NoteOff", "NoteOn", ... "ActiveSensing"; any other value "EventType(<value>)".
std::string EventTypeName(EventType type);

struct Event {
  std::vector<uint8_t> SysEx{};  // system-exclusive payload (SysEx events only)
  int32_t Offset = 0;            // sample position within the block or chunk
  int16_t Bend = 0;              // pitch-bend value (PitchBend only)
  EventType Type = EventType::kNoteOff;
  uint8_t Channel = 0;  // 0 to 15
  uint8_t Data1 = 0;    // note, controller or program number
  uint8_t Data2 = 0;    // velocity, pressure or controller value

  // Data1 for NoteOff, NoteOn and PolyPressure, else 0.
  uint8_t Note() const;
  // Data2 for NoteOff and NoteOn, else 0.
  uint8_t Velocity() const;
  // A copy with Offset + delta.
  Event ShiftOffset(int32_t delta) const;
  // The type name and its fields, e.g. "NoteOn{ch:0, note:60, vel:100, offset:5}".
  std::string String() const;
};

Event NewNoteOn(uint8_t channel, uint8_t note, uint8_t velocity, int32_t offset);
Event NewNoteOff(uint8_t channel, uint8_t note, uint8_t velocity, int32_t offset);

}  // namespace orvane::midi
