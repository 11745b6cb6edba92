// The accessors of the host's process data and the runtime's view built on them, against host
// objects with real function tables, including tables with missing slots.
#include "bridge/process_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "process_block.h"

namespace orvane::bridge {
namespace {

using namespace vst3;
using host::EventList;
using host::ProcessBlock;

// Host objects whose tables lack every method slot.
const IParameterChangesVtbl kEmptyChangesTable{};
// The empty braces null the function pointers, so a call made through a slot without a check would
// crash the test instead of failing an expectation.
const IParamValueQueueVtbl kEmptyQueueTable{};
const IEventListVtbl kEmptyEventTable{};

// The read accessors face two kinds of absent host here: a null object, and an object whose table
// holds only null slots. Both must give the same neutral answer (0, nullptr or kResultFalse), so
// an accessor has to test the slot as well as the pointer before it calls.
TEST(ProcessDataTest, NullObjectsAndMissingSlotsGiveNeutralAnswers) {
  IParameterChanges changes{&kEmptyChangesTable};
  IParamValueQueue queue{&kEmptyQueueTable};
  IEventList events{&kEmptyEventTable};
  // The out-values start at something other than zero, so the checks after the calls notice an
  // accessor that clears them when it has nothing to report.
  int32 offset = 5;
  ParamValue value = 0.25;
  Event event{};

  EXPECT_EQ(getParameterChangeCount(nullptr), 0);
  EXPECT_EQ(getParameterChangeCount(&changes), 0);
  EXPECT_EQ(getParameterData(nullptr, 0), nullptr);
  EXPECT_EQ(getParameterData(&changes, 0), nullptr);
  EXPECT_EQ(getParameterId(nullptr), 0u);
  EXPECT_EQ(getParameterId(&queue), 0u);
  EXPECT_EQ(getPointCount(nullptr), 0);
  EXPECT_EQ(getPointCount(&queue), 0);
  EXPECT_EQ(getPoint(nullptr, 0, &offset, &value), kResultFalse);
  EXPECT_EQ(getPoint(&queue, 0, &offset, &value), kResultFalse);
  EXPECT_EQ(getEventCount(nullptr), 0);
  EXPECT_EQ(getEventCount(&events), 0);
  EXPECT_EQ(getEvent(nullptr, 0, &event), kResultFalse);
  EXPECT_EQ(getEvent(&events, 0, &event), kResultFalse);
  EXPECT_EQ(offset, 5);
  EXPECT_EQ(value, 0.25);
  addOutputNote(&events, 0, 0, 60, 100, 1);  // no addEvent slot: nothing is sent
}

// Follows one point from AddPoint(7, 12, 0.75) through the change list into its queue: one changed
// parameter with ID 7, holding one point at offset 12 with value 0.75.
TEST(ProcessDataTest, PointsAreReadThroughTheHostsQueue) {
  host::ParameterChanges changes;
  changes.AddPoint(7, 12, 0.75);
  ASSERT_EQ(getParameterChangeCount(changes.face()), 1);
  IParamValueQueue* queue = getParameterData(changes.face(), 0);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(getParameterId(queue), 7u);
  EXPECT_EQ(getPointCount(queue), 1);
  int32 offset = 0;
  ParamValue value = 0;
  EXPECT_EQ(getPoint(queue, 0, &offset, &value), kResultOk);
  EXPECT_EQ(offset, 12);
  EXPECT_EQ(value, 0.75);
  // Point 0 exists and was read just above, so the refusal comes from the null out-pointer alone;
  // both out-values are required.
  EXPECT_EQ(getPoint(queue, 0, nullptr, &value), kResultFalse);
  EXPECT_EQ(getPoint(queue, 0, &offset, nullptr), kResultFalse);
}

// A queue whose host writes both out-values and still refuses the point.
const IParamValueQueueVtbl kRefusingQueueTable = [] {
  IParamValueQueueVtbl table{};
  // A lambda without captures converts to the plain function pointer that the table stores. The
  // other slots stay null.
  table.getPoint = [](IParamValueQueue*, int32, int32* offset, ParamValue* value) {
    *offset = 17;
    *value = 0.99;
    return kResultFalse;
  };
  return table;
}();

// Pins a difference between the two out-values. The value reaches the caller only on success,
// while the offset pointer goes straight to the host. The caller starts with 0 and 0.5 and ends
// with 17 and 0.5, so code that uses the offset has to look at the result first.
TEST(ProcessDataTest, ARefusedPointLeavesTheCallersValueAlone) {
  IParamValueQueue queue{&kRefusingQueueTable};
  int32 offset = 0;
  ParamValue value = 0.5;
  EXPECT_EQ(getPoint(&queue, 0, &offset, &value), kResultFalse);
  EXPECT_EQ(value, 0.5);
  EXPECT_EQ(offset, 17) << "the host writes the offset directly";
}

// The velocity becomes a float level through division by 127, so 127 gives 1.0 and 64 gives about
// 0.5039. The event type follows the noteOn argument and not the velocity: the case with velocity
// 0 and noteOn 1 must still come out as a note-on.
TEST(ProcessDataTest, OutputNotesAreFullVST3NoteEvents) {
  struct Case {
    uint8_t velocity;
    int noteOn;
    float level;
  };
  const Case cases[] = {{127, 1, 1.0f}, {64, 0, 64.0f / 127.0f}, {0, 1, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.velocity);
    // A fresh list per case keeps the expected count at exactly one event.
    EventList list;
    addOutputNote(list.face(), 33, 9, 61, c.velocity, c.noteOn);
    ASSERT_EQ(list.events().size(), 1u);
    const Event& event = list.events()[0];
    EXPECT_EQ(event.busIndex, 0);
    EXPECT_EQ(event.sampleOffset, 33);
    EXPECT_EQ(event.ppqPosition, 0.0);
    EXPECT_EQ(event.flags, 0);
    if (c.noteOn) {
      // Note-on and note-off data sit in different members of the event, so the type is asserted
      // before the matching member is read.
      ASSERT_EQ(event.type, Event::kNoteOnEvent);
      EXPECT_EQ(event.noteOn.channel, 9);
      EXPECT_EQ(event.noteOn.pitch, 61);
      EXPECT_EQ(event.noteOn.velocity, c.level);
      EXPECT_EQ(event.noteOn.tuning, 0.0f);
      EXPECT_EQ(event.noteOn.length, 0);
      // In VST3 a note ID of -1 means that the note carries no ID.
      EXPECT_EQ(event.noteOn.noteId, -1);
    } else {
      ASSERT_EQ(event.type, Event::kNoteOffEvent);
      EXPECT_EQ(event.noteOff.channel, 9);
      EXPECT_EQ(event.noteOff.pitch, 61);
      // The literal checks the scaling independently of the division written in the case table;
      // the next check then demands exactly the same float.
      EXPECT_NEAR(event.noteOff.velocity, 0.5039, 1e-4);
      EXPECT_EQ(event.noteOff.velocity, c.level);
      EXPECT_EQ(event.noteOff.noteId, -1);
      EXPECT_EQ(event.noteOff.tuning, 0.0f);
    }
  }
}

// The block has one input bus of two channels and two output buses of one and three channels.
// Indexes start at 0, so output 1 is the three-channel bus and output 2 is one past the end, which
// must answer 0 channels and nullptr.
TEST(ProcessDataTest, TheBlockViewShowsOnlyBusesThatArePresent) {
  ProcessBlock block({2}, {1, 3}, 16);
  processDataBlock view(*block.Data());
  EXPECT_EQ(view.NumSamples(), 16);
  EXPECT_EQ(view.BusCount(bus::kInput), 1);
  EXPECT_EQ(view.BusCount(bus::kOutput), 2);
  EXPECT_EQ(view.ChannelCount(bus::kOutput, 1), 3);
  // Compares addresses and not samples: the view must hand out the host's own channel pointer, so
  // that what is written through it lands in the host's buffer.
  EXPECT_EQ(view.Channels32(bus::kOutput, 1)[2], block.Output(1, 2).data());
  EXPECT_EQ(view.ChannelCount(bus::kOutput, 2), 0);
  EXPECT_EQ(view.Channels32(bus::kOutput, 2), nullptr);
  EXPECT_EQ(view.Channels32(bus::kInput, -1), nullptr);

  block.withBuffers = false;
  ProcessData* data = block.Data();
  data->numInputs = 1;  // a count without an array
  // The host claims one input bus but gives no array. The view must report 0, so that a loop
  // bounded by BusCount never reads through the missing array.
  processDataBlock flush(*data);
  EXPECT_EQ(flush.BusCount(bus::kInput), 0);
  EXPECT_EQ(flush.Channels32(bus::kInput, 0), nullptr);
}

// Note events keep their offset, channel, pitch and velocity. A data event keeps only its offset
// and becomes kOther with zeroed note fields, so it still occupies its index in the list and the
// count stays 3.
TEST(ProcessDataTest, InputEventsKeepNoteFieldsAndNameOtherKindsOther) {
  ProcessBlock block({}, {}, 0);
  block.inputEvents.Add(EventList::NoteOn(4, 3, 60, 0.5f));
  block.inputEvents.Add(EventList::NoteOff(9, 1, 62, 0.25f));
  Event data{};
  data.type = Event::kDataEvent;
  data.sampleOffset = 11;
  block.inputEvents.Add(data);
  processDataBlock view(*block.Data());
  ASSERT_EQ(view.InputEventCount(), 3);

  using HostEvent = process::HostNoteEvent;
  struct Case {
    HostEvent::Kind type;
    int32_t offset;
    int16_t channel;
    int16_t pitch;
    float velocity;
  };
  const Case cases[] = {{HostEvent::kNoteOn, 4, 3, 60, 0.5f},
                        {HostEvent::kNoteOff, 9, 1, 62, 0.25f},
                        {HostEvent::kOther, 11, 0, 0, 0.0f}};
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Declared inside the loop, so fields of the previous event cannot make a later case pass.
    process::HostNoteEvent event;
    ASSERT_TRUE(view.InputEvent(i, event));
    const Case& c = cases[i];
    EXPECT_EQ(event.Type, c.type);
    EXPECT_EQ(event.SampleOffset, c.offset);
    EXPECT_EQ(event.Channel, c.channel);
    EXPECT_EQ(event.Pitch, c.pitch);
    EXPECT_EQ(event.Velocity, c.velocity);
  }
  process::HostNoteEvent event;
  // Index 3 equals the count and is therefore the first invalid one.
  EXPECT_FALSE(view.InputEvent(3, event)) << "the host refuses an index past its list";
}

TEST(ProcessDataTest, TheTransportTakesOnlyFieldsTheHostMarkedValid) {
  ProcessBlock block({}, {}, 0);
  ProcessContext& host = block.transport;
  // These fields hold values other than zero, so one that is copied without its valid flag differs
  // from the zero the first case expects.
  host.projectTimeSamples = 4800;
  host.tempo = 90;
  host.timeSigNumerator = 7;
  host.timeSigDenominator = 8;
  host.projectTimeMusic = 3.5;
  host.barPositionMusic = 3;
  host.cycleStartMusic = 1;
  host.cycleEndMusic = 9;
  host.continousTimeSamples = 123;
  host.samplesToNextClock = 12;

  struct Case {
    const char* name;
    uint32 state;
    process::TransportInfo expected;
  };
  // The first case expects 4800 with no flag set, because the project time in samples needs no
  // flag. In the second, the valid flags let the other fields through and also set the matching
  // Has members.
  const Case cases[] = {
      {"no flags: only the project time", 0, {.ProjectTimeSamples = 4800}},
      {"all flags",
       ProcessContext::kPlaying | ProcessContext::kRecording | ProcessContext::kCycleActive |
           ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
           ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid |
           ProcessContext::kCycleValid | ProcessContext::kContTimeValid |
           ProcessContext::kClockValid,
       {.IsPlaying = true,
        .IsRecording = true,
        .IsCycling = true,
        .Tempo = 90,
        .TimeSigNumerator = 7,
        .TimeSigDenominator = 8,
        .ProjectTimeMusic = 3.5,
        .BarPositionMusic = 3,
        .CycleStartMusic = 1,
        .CycleEndMusic = 9,
        .ProjectTimeSamples = 4800,
        .ContinuousTimeSamples = 123,
        .SamplesToNextClock = 12,
        .HasTempo = true,
        .HasTimeSignature = true,
        .HasMusicalTime = true,
        .HasBarPosition = true,
        .HasCycle = true,
        .HasContinuousTime = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.state = c.state;
    // The view is built after the state is stored, so it reads the flags of this case.
    processDataBlock view(*block.Data());
    process::TransportInfo transport;
    transport.Tempo = 1;  // zeroed first
    view.ReadTransport(transport);
    const process::TransportInfo& e = c.expected;
    EXPECT_EQ(transport.IsPlaying, e.IsPlaying);
    EXPECT_EQ(transport.IsRecording, e.IsRecording);
    EXPECT_EQ(transport.IsCycling, e.IsCycling);
    EXPECT_EQ(transport.Tempo, e.Tempo);
    EXPECT_EQ(transport.TimeSigNumerator, e.TimeSigNumerator);
    EXPECT_EQ(transport.TimeSigDenominator, e.TimeSigDenominator);
    EXPECT_EQ(transport.ProjectTimeMusic, e.ProjectTimeMusic);
    EXPECT_EQ(transport.BarPositionMusic, e.BarPositionMusic);
    EXPECT_EQ(transport.CycleStartMusic, e.CycleStartMusic);
    EXPECT_EQ(transport.CycleEndMusic, e.CycleEndMusic);
    EXPECT_EQ(transport.ProjectTimeSamples, e.ProjectTimeSamples);
    EXPECT_EQ(transport.ContinuousTimeSamples, e.ContinuousTimeSamples);
    // No Has member is checked for the clock field; its value is the only trace of kClockValid
    // here.
    EXPECT_EQ(transport.SamplesToNextClock, e.SamplesToNextClock);
    EXPECT_EQ(transport.HasTempo, e.HasTempo);
    EXPECT_EQ(transport.HasTimeSignature, e.HasTimeSignature);
    EXPECT_EQ(transport.HasMusicalTime, e.HasMusicalTime);
    EXPECT_EQ(transport.HasBarPosition, e.HasBarPosition);
    EXPECT_EQ(transport.HasCycle, e.HasCycle);
    EXPECT_EQ(transport.HasContinuousTime, e.HasContinuousTime);
  }

  block.withTransport = false;
  processDataBlock none(*block.Data());
  process::TransportInfo transport;
  // A leftover value shows whether ReadTransport still clears its target when the host gives no
  // transport at all.
  transport.ProjectTimeSamples = 5;
  none.ReadTransport(transport);
  EXPECT_EQ(transport.ProjectTimeSamples, 0) << "no host record: all zero";
}

}  // namespace
}  // namespace orvane::bridge
