/*
 * Gives MIDI events their text form and builds note events. Data1 and Data2 mean different things
 * for different types, so Note, Velocity and String all look at Type before reading or labelling
 * them. Values are stored and printed as given, without range checks.
 */
#include "runtime/midi/event.h"

#include "base/format.h"

namespace orvane::midi {

std::string EventTypeName(EventType type) {
  switch (type) {
    case EventType::kNoteOff:
      return "NoteOff";
    case EventType::kNoteOn:
      return "NoteOn";
    case EventType::kPolyPressure:
      return "PolyPressure";
    case EventType::kControlChange:
      return "ControlChange";
    case EventType::kProgramChange:
      return "ProgramChange";
    case EventType::kChannelPressure:
      return "ChannelPressure";
    case EventType::kPitchBend:
      return "PitchBend";
    case EventType::kSysEx:
      return "SysEx";
    case EventType::kClock:
      return "Clock";
    case EventType::kStart:
      return "Start";
    case EventType::kStop:
      return "Stop";
    case EventType::kContinue:
      return "Continue";
    case EventType::kReset:
      return "Reset";
    case EventType::kActiveSensing:
      return "ActiveSensing";
  }
  // Reached for a value outside the enumerators, such as a cast byte: 20 gives "EventType(20)".
  // The switch has no default, which lets compilers warn when a new enumerator lacks a name.
  return base::Format("EventType(%d)", static_cast<unsigned>(type));
}

uint8_t Event::Note() const {
  switch (Type) {
    case EventType::kNoteOff:
    case EventType::kNoteOn:
    case EventType::kPolyPressure:
      return Data1;
    default:
      return 0;
  }
}

uint8_t Event::Velocity() const {
  // PolyPressure has a note, but its Data2 is a pressure and so reads as 0 here. A result of 0 can
  // also be a note's real velocity; only Type tells the two apart.
  return Type == EventType::kNoteOff || Type == EventType::kNoteOn ? Data2 : 0;
}

Event Event::ShiftOffset(int32_t delta) const {
  Event shifted = *this;
  // The delta may be negative: offset 70 with delta -64 gives 6. The sum is not clamped and must
  // fit in int32_t. Copying the event also copies its SysEx payload, which allocates when there is
  // one.
  shifted.Offset = Offset + delta;
  return shifted;
}

std::string Event::String() const {
  // Promote the 8-bit fields so that they print as numbers.
  const unsigned channel = Channel;
  const unsigned data1 = Data1;
  const unsigned data2 = Data2;
  std::string fields;
  switch (Type) {
    case EventType::kNoteOff:
    case EventType::kNoteOn:
      fields = base::Format("ch:%d, note:%d, vel:%d, ", channel, data1, data2);
      break;
    case EventType::kPolyPressure:
      fields = base::Format("ch:%d, note:%d, pressure:%d, ", channel, data1, data2);
      break;
    case EventType::kControlChange:
      fields = base::Format("ch:%d, ctrl:%d, val:%d, ", channel, data1, data2);
      break;
    case EventType::kProgramChange:
      fields = base::Format("ch:%d, prog:%d, ", channel, data1);
      break;
    case EventType::kChannelPressure:
      fields = base::Format("ch:%d, pressure:%d, ", channel, data1);
      break;
    case EventType::kPitchBend:
      fields = base::Format("ch:%d, val:%d, ", channel, Bend);
      break;
    case EventType::kSysEx:
      fields = base::Format("bytes:%d, ", SysEx.size());
      break;
    default:
      break;
  }
  // Every non-empty `fields` ends in a comma and a blank, so the offset can follow directly. Types
  // without fields of their own leave it empty: a Clock at 5 prints "Clock{offset:5}".
  return base::Format("%s{%soffset:%d}", EventTypeName(Type), fields, Offset);
}

Event NewNoteOn(uint8_t channel, uint8_t note, uint8_t velocity, int32_t offset) {
  Event event;
  event.Type = EventType::kNoteOn;
  event.Channel = channel;
  event.Data1 = note;
  event.Data2 = velocity;
  event.Offset = offset;
  return event;
}

Event NewNoteOff(uint8_t channel, uint8_t note, uint8_t velocity, int32_t offset) {
  // Both note types use the same fields, so only Type has to change.
  Event event = NewNoteOn(channel, note, velocity, offset);
  event.Type = EventType::kNoteOff;
  return event;
}

}  // namespace orvane::midi
