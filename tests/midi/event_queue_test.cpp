/*
 * Checks a bounded queue that keeps MIDI events sorted by offset, and the buffer that pairs an
 * input queue with an output queue. Add inserts in order and returns false once the queue is full,
 * Events shows the sorted contents, and appending to a list copies events without removing them.
 * The ordering tests use the note as a tag, so that events with equal offsets can be told apart.
 */
#include "runtime/midi/event_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/midi/event_buffer.h"

namespace orvane::midi {
namespace {

// Each event's note says which one it is; offsets drive the order.
struct Arrival {
  int32_t offset;
  uint8_t tag;
};

// NewNoteOn puts its note argument in Data1, so reading Data1 back gives the tags in queue order.
std::vector<uint8_t> tagsOf(const EventQueue& queue) {
  std::vector<uint8_t> tags;
  for (const Event& event : queue.Events()) tags.push_back(event.Data1);
  return tags;
}

TEST(EventQueueTest, KeepsOffsetOrderAndArrivalOrderForEqualOffsets) {
  struct Case {
    std::string name;
    std::vector<Arrival> arrivals;
    std::vector<uint8_t> wantTags;
  };
  const Case cases[] = {
      {"in order", {{0, 1}, {5, 2}, {9, 3}}, {1, 2, 3}},
      {"equal offsets keep host order", {{4, 1}, {4, 2}, {4, 3}}, {1, 2, 3}},
      {"smaller offset added later goes first", {{4, 1}, {4, 2}, {1, 3}}, {3, 1, 2}},
      {"equal to a middle one lands after it", {{1, 1}, {5, 2}, {9, 3}, {5, 4}}, {1, 2, 4, 3}},
      {"reverse", {{9, 1}, {5, 2}, {0, 3}}, {3, 2, 1}},
      {"negative offsets sort too", {{0, 1}, {-2, 2}, {-2, 3}}, {2, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new queue for each case, since leftover events would be sorted in with the next arrivals.
    EventQueue queue;
    for (const Arrival& a : c.arrivals) ASSERT_TRUE(queue.Add(NewNoteOn(0, a.tag, 100, a.offset)));
    EXPECT_EQ(tagsOf(queue), c.wantTags);
  }
}

TEST(EventQueueTest, AFullQueueRefusesAndCounts) {
  EventQueue queue;
  ASSERT_EQ(queue.Capacity(), 128u);
  // Fills the queue with offsets 0 to 127, so the two refused events below differ: offset 0 would
  // belong near the front, 500 at the end.
  for (int i = 0; i < 128; ++i) ASSERT_TRUE(queue.Add(NewNoteOn(0, 1, 100, i)));
  // Taken while the queue is full; comparing it later shows that neither a refused Add nor Clear
  // moved the storage.
  const Event* storage = queue.Events().data();

  EXPECT_FALSE(queue.Add(NewNoteOn(0, 2, 100, 0)));
  EXPECT_FALSE(queue.Add(NewNoteOn(0, 3, 100, 500)));
  EXPECT_EQ(queue.Size(), 128u);
  EXPECT_EQ(queue.DroppedCount(), 2u);
  EXPECT_EQ(queue.Events().data(), storage);  // never reallocated
  EXPECT_EQ(queue.Events().front().Offset, 0);
  EXPECT_EQ(queue.Events().front().Data1, 1);

  // Clear resets the drop count along with the events but keeps the capacity.
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.DroppedCount(), 0u);
  EXPECT_EQ(queue.Capacity(), 128u);
  EXPECT_TRUE(queue.Add(NewNoteOn(0, 4, 100, 0)));
  EXPECT_EQ(queue.Events().data(), storage);
}

TEST(EventQueueTest, ReserveGrowsAndKeepsEvents) {
  struct Case {
    size_t reserve;
    size_t wantCapacity;
  };
  // Reserve does not shrink: asking for 64 leaves 128, while 300 raises it to exactly 300.
  const Case cases[] = {{64, 128}, {128, 128}, {300, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reserve);
    EventQueue queue;
    ASSERT_TRUE(queue.Add(NewNoteOn(0, 7, 100, 3)));
    queue.Reserve(c.reserve);
    EXPECT_EQ(queue.Capacity(), c.wantCapacity);
    ASSERT_EQ(queue.Size(), 1u);
    EXPECT_EQ(queue.Events()[0].Data1, 7);
    // Starts at 1 because the queue already holds one event, so this fills it exactly and the next
    // Add must fail.
    for (size_t i = 1; i < c.wantCapacity; ++i) ASSERT_TRUE(queue.Add(NewNoteOn(0, 1, 1, 0)));
    EXPECT_FALSE(queue.Add(NewNoteOn(0, 1, 1, 0)));
  }
}

TEST(EventQueueTest, AppendAllEventsAppendsCopiesInQueueOrder) {
  EventQueue queue;
  ASSERT_TRUE(queue.Add(NewNoteOn(0, 2, 100, 8)));
  ASSERT_TRUE(queue.Add(NewNoteOn(0, 1, 100, 3)));
  // The event already in the list has offset 99, above both queued ones, and still stays first:
  // the queue's events are appended, not merged by offset.
  std::vector<Event> list = {NewNoteOff(0, 9, 0, 99)};
  std::vector<Event>& result = queue.AppendAllEvents(list);
  EXPECT_EQ(&result, &list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Data1, 9);
  EXPECT_EQ(list[1].Data1, 1);
  EXPECT_EQ(list[2].Data1, 2);
  EXPECT_EQ(queue.Size(), 2u);  // the queue keeps its events
}

TEST(EventBufferTest, QueueOperations) {
  struct Case {
    std::string name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*clear)(EventBuffer&);
    size_t wantInput;
    size_t wantOutput;
  };
  const Case cases[] = {
      {"nothing", [](EventBuffer&) {}, 1, 1},
      {"input", [](EventBuffer& b) { b.ClearInput(); }, 0, 1},
      {"output", [](EventBuffer& b) { b.ClearOutput(); }, 1, 0},
      {"all", [](EventBuffer& b) { b.ClearAll(); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventBuffer buffer;
    ASSERT_TRUE(buffer.AddInputEvent(NewNoteOn(0, 60, 100, 0)));
    ASSERT_TRUE(buffer.AddOutputEvent(NewNoteOff(0, 61, 0, 1)));
    c.clear(buffer);
    EXPECT_EQ(buffer.InputQueue().Size(), c.wantInput);
    EXPECT_EQ(buffer.OutputQueue().Size(), c.wantOutput);
  }
}

TEST(EventBufferTest, AppendOutputEventsLeavesTheQueueAndReserveKeepsIt) {
  EventBuffer buffer;
  ASSERT_TRUE(buffer.AddOutputEvent(NewNoteOn(1, 64, 90, 12)));
  std::vector<Event> drained;
  buffer.AppendOutputEvents(drained);
  ASSERT_EQ(drained.size(), 1u);
  EXPECT_EQ(drained[0].String(), "NoteOn{ch:1, note:64, vel:90, offset:12}");
  EXPECT_EQ(buffer.OutputQueue().Size(), 1u);
  EXPECT_TRUE(buffer.InputQueue().Empty());

  // Growing the output queue keeps its event and leaves the input queue at 128.
  buffer.ReserveOutputEvents(512);
  EXPECT_EQ(buffer.OutputQueue().Capacity(), 512u);
  EXPECT_EQ(buffer.InputQueue().Capacity(), 128u);
  EXPECT_EQ(buffer.OutputQueue().Size(), 1u);
}

}  // namespace
}  // namespace orvane::midi
