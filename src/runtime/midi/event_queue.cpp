/*
 * Keeps events sorted in a vector whose storage is reserved ahead, so that inserting below the
 * capacity does not reallocate.
 */
#include "runtime/midi/event_queue.h"

#include <utility>

namespace orvane::midi {

EventQueue::EventQueue() { events.reserve(capacity); }

bool EventQueue::Add(Event event) {
  if (events.size() >= capacity) {
    ++droppedCount;
    return false;
  }
  // Events arrive mostly in offset order, so scan backwards from the end.
  size_t position = events.size();
  while (position > 0 && events[position - 1].Offset > event.Offset) --position;
  // Later events move up one place. With offsets 0, 5, 9 queued, a new 5 stops at position 2,
  // behind the older 5.
  events.insert(events.begin() + static_cast<std::ptrdiff_t>(position), std::move(event));
  return true;
}

std::vector<Event>& EventQueue::AppendAllEvents(std::vector<Event>& list) const {
  list.insert(list.end(), events.begin(), events.end());
  return list;
}

void EventQueue::Reserve(size_t count) {
  if (count <= capacity) return;
  events.reserve(count);
  capacity = count;
}

}  // namespace orvane::midi
