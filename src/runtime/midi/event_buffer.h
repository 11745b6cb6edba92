// The input and output event queues of one processing context.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "runtime/midi/event_queue.h"

namespace orvane::midi {

class EventBuffer {
 public:
  // Audio thread, no allocation: false when the input queue is full (the event is dropped).
  bool AddInputEvent(Event event) { return inputQueue.Add(std::move(event)); }
  // Audio thread, no allocation: how a processor hands a note to the host; false when full.
  bool AddOutputEvent(Event event) { return outputQueue.Add(std::move(event)); }
  // Audio thread: copies the output queue into `list` without clearing it; allocates nothing
  // when `list` has room.
  std::vector<Event>& AppendOutputEvents(std::vector<Event>& list) const {
    return outputQueue.AppendAllEvents(list);
  }
  // Audio thread, no allocation.
  void ClearInput() { inputQueue.Clear(); }
  void ClearOutput() { outputQueue.Clear(); }
  void ClearAll() {
    inputQueue.Clear();
    outputQueue.Clear();
  }
  // Setup only (allocates): the input queue's capacity becomes at least `count`.
  void ReserveInputEvents(size_t count) { inputQueue.Reserve(count); }
  // Setup only (allocates): the output queue's capacity becomes at least `count`.
  void ReserveOutputEvents(size_t count) { outputQueue.Reserve(count); }

  EventQueue& InputQueue() { return inputQueue; }
  const EventQueue& InputQueue() const { return inputQueue; }
  EventQueue& OutputQueue() { return outputQueue; }
  const EventQueue& OutputQueue() const { return outputQueue; }

 private:
  EventQueue inputQueue;
  EventQueue outputQueue;
};

}  // namespace orvane::midi
