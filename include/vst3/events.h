// Note and data events passed to and from process(), and IEventList that carries them.
#pragma once

#include <cstddef>

#include "vst3/types.h"

namespace orvane::vst3 {

// Note IDs a plug-in may assign itself, e.g. for notes it generates.
inline constexpr int32 kNoteIDUserRangeLowerBound = -10000;
// Both bounds are negative and the range stops well short of -1, the value VST3 uses for a note
// without an ID.
inline constexpr int32 kNoteIDUserRangeUpperBound = -1000;

struct NoteOnEvent {
  int16 channel;
  int16 pitch;
  float tuning;
  float velocity;
  // Length in sample frames; 0 when it is not known in advance, in which case the note lasts until
  // its note-off.
  int32 length;
  int32 noteId;
};
static_assert(sizeof(NoteOnEvent) == 20 && alignof(NoteOnEvent) == 4);
static_assert(offsetof(NoteOnEvent, channel) == 0 && offsetof(NoteOnEvent, pitch) == 2 &&
              offsetof(NoteOnEvent, tuning) == 4 && offsetof(NoteOnEvent, velocity) == 8 &&
              offsetof(NoteOnEvent, length) == 12 && offsetof(NoteOnEvent, noteId) == 16);

// The fields are ordered differently from NoteOnEvent: velocity is at offset 4 rather than 8, and
// tuning at 12 rather than 4. Reading a note-off through the noteOn member would therefore take
// velocity for tuning.
struct NoteOffEvent {
  int16 channel;
  int16 pitch;
  float velocity;
  int32 noteId;
  float tuning;
};
static_assert(sizeof(NoteOffEvent) == 16 && alignof(NoteOffEvent) == 4);
static_assert(offsetof(NoteOffEvent, channel) == 0 && offsetof(NoteOffEvent, pitch) == 2 &&
              offsetof(NoteOffEvent, velocity) == 4 && offsetof(NoteOffEvent, noteId) == 8 &&
              offsetof(NoteOffEvent, tuning) == 12);

struct DataEvent {
  enum DataTypes : uint32 { kMidiSysEx = 0 };

  uint32 size;  // bytes at `bytes`
  uint32 type;  // DataTypes
  // Copying the event copies only this pointer. Code that keeps the event for later must copy the
  // `size` bytes too.
  const uint8* bytes;
};
static_assert(sizeof(DataEvent) == 16 && alignof(DataEvent) == 8);
static_assert(offsetof(DataEvent, size) == 0 && offsetof(DataEvent, type) == 4 &&
              offsetof(DataEvent, bytes) == 8);

struct PolyPressureEvent {
  int16 channel;
  int16 pitch;
  float pressure;
  int32 noteId;
};
static_assert(sizeof(PolyPressureEvent) == 12 && alignof(PolyPressureEvent) == 4);
static_assert(offsetof(PolyPressureEvent, channel) == 0 &&
              offsetof(PolyPressureEvent, pitch) == 2 &&
              offsetof(PolyPressureEvent, pressure) == 4 &&
              offsetof(PolyPressureEvent, noteId) == 8);

// Carries no channel or pitch, so noteId is the only link to the sounding note; a voice must
// remember the ID from its note-on to receive these changes.
struct NoteExpressionValueEvent {
  NoteExpressionTypeID typeId;
  int32 noteId;
  NoteExpressionValue value;
};
static_assert(sizeof(NoteExpressionValueEvent) == 16 && alignof(NoteExpressionValueEvent) == 8);
static_assert(offsetof(NoteExpressionValueEvent, typeId) == 0 &&
              offsetof(NoteExpressionValueEvent, noteId) == 4 &&
              offsetof(NoteExpressionValueEvent, value) == 8);

struct NoteExpressionTextEvent {
  NoteExpressionTypeID typeId;
  int32 noteId;
  // Counts UTF-16 units rather than bytes. Four bytes of padding follow, because the pointer needs
  // 8-byte alignment and so starts at 16.
  uint32 textLen;
  const TChar* text;
};
static_assert(sizeof(NoteExpressionTextEvent) == 24 && alignof(NoteExpressionTextEvent) == 8);
static_assert(offsetof(NoteExpressionTextEvent, typeId) == 0 &&
              offsetof(NoteExpressionTextEvent, noteId) == 4 &&
              offsetof(NoteExpressionTextEvent, textLen) == 8 &&
              offsetof(NoteExpressionTextEvent, text) == 16);

struct ChordEvent {
  int16 root;
  int16 bassNote;
  int16 mask;
  uint16 textLen;
  const TChar* text;
};
static_assert(sizeof(ChordEvent) == 16 && alignof(ChordEvent) == 8);
static_assert(offsetof(ChordEvent, root) == 0 && offsetof(ChordEvent, bassNote) == 2 &&
              offsetof(ChordEvent, mask) == 4 && offsetof(ChordEvent, textLen) == 6 &&
              offsetof(ChordEvent, text) == 8);

// One int16 shorter than ChordEvent, so textLen sits at 4 instead of 6 and two padding bytes
// precede text. Both records are still 16 bytes, so their equal size does not make them
// interchangeable.
struct ScaleEvent {
  int16 root;
  int16 mask;
  uint16 textLen;
  const TChar* text;
};
static_assert(sizeof(ScaleEvent) == 16 && alignof(ScaleEvent) == 8);
static_assert(offsetof(ScaleEvent, root) == 0 && offsetof(ScaleEvent, mask) == 2 &&
              offsetof(ScaleEvent, textLen) == 4 && offsetof(ScaleEvent, text) == 8);

struct LegacyMIDICCOutEvent {
  // Unsigned, unlike the other fields, because VST3 numbers controllers beyond 127 for messages
  // such as aftertouch and pitch bend.
  uint8 controlNumber;
  int8 channel;
  int8 value;
  // Second data byte, for messages that need one, such as pitch bend.
  int8 value2;
};
static_assert(sizeof(LegacyMIDICCOutEvent) == 4 && alignof(LegacyMIDICCOutEvent) == 1);
static_assert(offsetof(LegacyMIDICCOutEvent, controlNumber) == 0 &&
              offsetof(LegacyMIDICCOutEvent, channel) == 1 &&
              offsetof(LegacyMIDICCOutEvent, value) == 2 &&
              offsetof(LegacyMIDICCOutEvent, value2) == 3);

// A tagged union: set `type` and fill only the matching member, and check `type` before reading.
// The header fields end at byte 20, and the union starts at 24 because its pointers and doubles
// need 8-byte alignment. Its largest member, NoteExpressionTextEvent, takes 24 bytes, giving 48 in
// total; a larger member would change the size shared with the host.
struct Event {
  enum EventFlags : uint16 {
    kIsLive = 1 << 0,
    kUserReserved1 = 1 << 14,
    kUserReserved2 = 1 << 15,
  };
  enum EventTypes : uint16 {
    kNoteOnEvent = 0,
    kNoteOffEvent = 1,
    kDataEvent = 2,
    kPolyPressureEvent = 3,
    kNoteExpressionValueEvent = 4,
    kNoteExpressionTextEvent = 5,
    kChordEvent = 6,
    kScaleEvent = 7,
    // Lies outside the consecutive range at the top of uint16, so `type` cannot be used directly
    // as an index into a table of handlers.
    kLegacyMIDICCOutEvent = 0xFFFF,
  };

  int32 busIndex;
  int32 sampleOffset;  // within the current block
  TQuarterNotes ppqPosition;
  uint16 flags;  // EventFlags
  uint16 type;   // EventTypes; selects the union member
  union {
    NoteOnEvent noteOn;
    NoteOffEvent noteOff;
    DataEvent data;
    PolyPressureEvent polyPressure;
    NoteExpressionValueEvent noteExpressionValue;
    NoteExpressionTextEvent noteExpressionText;
    ChordEvent chord;
    ScaleEvent scale;
    LegacyMIDICCOutEvent midiCCOut;
  };
};
static_assert(sizeof(Event) == 48 && alignof(Event) == 8);
static_assert(offsetof(Event, busIndex) == 0 && offsetof(Event, sampleOffset) == 4 &&
              offsetof(Event, ppqPosition) == 8 && offsetof(Event, flags) == 16 &&
              offsetof(Event, type) == 18);
static_assert(offsetof(Event, noteOn) == 24 && offsetof(Event, noteOff) == 24 &&
              offsetof(Event, data) == 24 && offsetof(Event, polyPressure) == 24 &&
              offsetof(Event, noteExpressionValue) == 24 &&
              offsetof(Event, noteExpressionText) == 24 && offsetof(Event, chord) == 24 &&
              offsetof(Event, scale) == 24 && offsetof(Event, midiCCOut) == 24);

struct IEventListVtbl;
struct IEventList {
  const IEventListVtbl* lpVtbl;
};
// ProcessData carries separate lists for input and output: the plug-in reads the first with
// getEventCount and getEvent, and reports its own events with addEvent on the second. Either
// pointer may be null, so test it before use.
struct IEventListVtbl {
  tresult (*queryInterface)(IEventList* self, const TUID iid, void** obj);
  uint32 (*addRef)(IEventList* self);
  uint32 (*release)(IEventList* self);
  int32 (*getEventCount)(IEventList* self);
  // Valid indexes run from 0 to getEventCount() - 1; check the result before using the record.
  tresult (*getEvent)(IEventList* self, int32 index, Event* e);  // fills the caller's Event
  tresult (*addEvent)(IEventList* self, Event* e);
};
static_assert(sizeof(IEventListVtbl) == 6 * 8);
static_assert(offsetof(IEventListVtbl, addEvent) == 5 * 8);

}  // namespace orvane::vst3
