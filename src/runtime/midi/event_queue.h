// A queue of MIDI events kept sorted by sample offset, with a fixed capacity so
// that the audio thread never allocates.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "runtime/midi/event.h"

namespace orvane::midi {

class EventQueue {
 public:
  // The room a new queue has.
  static constexpr size_t kDefaultCapacity = 128;

  EventQueue();

  // Audio thread, no allocation, no lock: inserts the event after every queued event whose
  // Offset is less than or equal to its own, so equal offsets keep their insertion order. A full
  // queue refuses the event (false) and counts it as dropped.
  bool Add(Event event);
  // Audio thread, no lock: appends copies of the queued events in queue order to `list` and
  // returns it; allocates nothing when `list` has room for them.
  std::vector<Event>& AppendAllEvents(std::vector<Event>& list) const;
  // Audio thread, no allocation, no lock: empties the queue and its dropped count, keeping the
  // capacity.
  void Clear() {
    if (!events.empty()) events.clear();
    droppedCount = 0;
  }
  // Setup only (allocates): grows the capacity to at least `count`, keeping the events.
  void Reserve(size_t count);

  std::span<const Event> Events() const { return events; }
  size_t Size() const { return events.size(); }
  bool Empty() const { return events.empty(); }
  size_t Capacity() const { return capacity; }
  // Events refused because the queue was full, since the last Clear.
  size_t DroppedCount() const { return droppedCount; }

 private:
  // The queue belongs to one thread at a time (the audio thread while processing); whoever
  // hands it over orders the hand-over, so the queue itself takes no lock.
  std::vector<Event> events;
  size_t capacity = kDefaultCapacity;
  size_t droppedCount = 0;
};

}  // namespace orvane::midi
