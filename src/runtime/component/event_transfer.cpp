/*
 * Carries a block's notes into a processor and back out. The host's events are converted once per
 * block into a list, and each processing call then gets its window of that list, with offsets
 * counted from the window's start. After the call, the output queue is drained with that same
 * start added back. With a segment [256, 512), an input at 300 is seen at 44, and an output at 44
 * leaves at 300.
 */
#include "runtime/component/event_transfer.h"

#include <cmath>

namespace orvane::component {

uint8_t velocityToMIDI(float velocity) {
  if (std::isnan(velocity)) return 0;
  // For example, 0.5 gives 63.5, which rounds to 64. The range checks come before the cast, since
  // converting an out-of-range double to uint8_t is undefined.
  const double scaled = std::round(static_cast<double>(velocity) * 127.0);
  if (scaled <= 0) return 0;
  if (scaled >= 127) return 127;
  return static_cast<uint8_t>(scaled);
}

bool convertEvent(const process::HostNoteEvent& hostEvent, midi::Event& event) {
  midi::EventType type;
  switch (hostEvent.Type) {
    case process::HostNoteEvent::kNoteOn:
      type = midi::EventType::kNoteOn;
      break;
    case process::HostNoteEvent::kNoteOff:
      type = midi::EventType::kNoteOff;
      break;
    default:
      return false;
  }
  // The caller reuses one event for the whole loop, so it is reset before the fields are filled.
  event = midi::Event{};
  event.Type = type;
  event.Channel = static_cast<uint8_t>(hostEvent.Channel);
  event.Data1 = static_cast<uint8_t>(hostEvent.Pitch);
  event.Data2 = velocityToMIDI(hostEvent.Velocity);
  event.Offset = hostEvent.SampleOffset;
  return true;
}

size_t collectInputEvents(process::HostBlock& block, std::vector<midi::Event>& blockEvents) {
  blockEvents.clear();
  const int32_t count = block.InputEventCount();
  process::HostNoteEvent hostEvent;
  midi::Event event;
  for (int32_t index = 0; index < count; ++index) {
    // Skipped events take no room. With capacity 2 and five note-ons, index 2 finds the list full
    // and 3 is returned.
    if (!block.InputEvent(index, hostEvent)) continue;
    if (!convertEvent(hostEvent, event)) continue;
    // The list is full: this event and the host's events after it are left out, unread (a
    // host that claims billions of events costs no more than a full list).
    if (blockEvents.size() >= blockEvents.capacity()) return static_cast<size_t>(count - index);
    blockEvents.push_back(event);
  }
  return 0;
}

void publishInputEvents(std::span<const midi::Event> blockEvents, int32_t start, int32_t end,
                        midi::EventBuffer& events) {
  if (blockEvents.empty() && events.InputQueue().Empty()) return;  // nothing to clear or publish
  // Without this, the previous segment's events would be played again.
  events.ClearInput();
  for (const midi::Event& event : blockEvents) {
    if (event.Offset >= start && event.Offset < end)
      events.AddInputEvent(event.ShiftOffset(-start));
  }
}

void sendOutputNotes(process::HostBlock& block, process::Context& context,
                     const std::optional<bus::Info>& noteOutputBus, int32_t base) {
  if (!noteOutputBus || !block.HasOutputEvents() || !noteOutputBus->LiveActive()) return;
  midi::EventBuffer& events = context.Events();
  // This is the current segment's length, not the whole block's.
  const int32_t frames = context.NumSamples();
  // The queue is read in place: a copy of an event with a payload would allocate.
  for (const midi::Event& event : events.OutputQueue().Events()) {
    const bool note =
        event.Type == midi::EventType::kNoteOn || event.Type == midi::EventType::kNoteOff;
    if (!note || event.Offset < 0 || event.Offset >= frames || event.Note() >= 128 ||
        event.Velocity() >= 128 || event.Channel > 15) {
      continue;
    }
    block.AddOutputNote(base + event.Offset, event.Channel, event.Note(), event.Velocity(),
                        event.Type == midi::EventType::kNoteOn);
  }
  // Events that were filtered out go too; anything left would be sent again with the next
  // segment's base.
  events.ClearOutput();
}

}  // namespace orvane::component
