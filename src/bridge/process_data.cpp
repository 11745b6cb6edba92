/*
 * Lets the runtime read one block of host audio, parameter changes, events and transport, and send
 * notes back. processDataBlock's methods pick the right pointer out of the borrowed process data
 * and pass it to the free functions, which deal with the host's tables. Lookups of a single bus go
 * through busBuffers, which checks the index. Parameter queues reach the runtime as opaque
 * pointers and are cast back when it returns them. Missing lists count as empty, so loops over the
 * counts need no null test.
 */
#include "bridge/process_data.h"

namespace orvane::bridge {
namespace {

// Undoes the cast made in ParameterQueue; the pointer must be one that method returned.
vst3::IParamValueQueue* hostQueue(process::HostParameterQueue* queue) {
  return reinterpret_cast<vst3::IParamValueQueue*>(queue);
}

}  // namespace

vst3::Sample32** getChannelBuffers32(const vst3::AudioBusBuffers* buffers) {
  return buffers->channelBuffers32;
}

vst3::int32 getParameterChangeCount(vst3::IParameterChanges* changes) {
  if (changes == nullptr || changes->lpVtbl == nullptr) return 0;
  if (changes->lpVtbl->getParameterCount == nullptr) return 0;
  return changes->lpVtbl->getParameterCount(changes);
}

vst3::IParamValueQueue* getParameterData(vst3::IParameterChanges* changes, vst3::int32 index) {
  if (changes == nullptr || changes->lpVtbl == nullptr) return nullptr;
  if (changes->lpVtbl->getParameterData == nullptr) return nullptr;
  return changes->lpVtbl->getParameterData(changes, index);
}

vst3::ParamID getParameterId(vst3::IParamValueQueue* queue) {
  if (queue == nullptr || queue->lpVtbl == nullptr) return 0;
  if (queue->lpVtbl->getParameterId == nullptr) return 0;
  return queue->lpVtbl->getParameterId(queue);
}

vst3::int32 getPointCount(vst3::IParamValueQueue* queue) {
  if (queue == nullptr || queue->lpVtbl == nullptr) return 0;
  if (queue->lpVtbl->getPointCount == nullptr) return 0;
  return queue->lpVtbl->getPointCount(queue);
}

vst3::tresult getPoint(vst3::IParamValueQueue* queue, vst3::int32 index, vst3::int32* sampleOffset,
                       vst3::ParamValue* value) {
  if (queue == nullptr || sampleOffset == nullptr || value == nullptr) return vst3::kResultFalse;
  if (queue->lpVtbl == nullptr || queue->lpVtbl->getPoint == nullptr) return vst3::kResultFalse;
  // Kept apart so that a host that writes a value and then reports failure leaves the caller's
  // untouched.
  vst3::ParamValue read = 0;
  const vst3::tresult result = queue->lpVtbl->getPoint(queue, index, sampleOffset, &read);
  if (result == vst3::kResultOk) *value = read;
  return result;
}

vst3::int32 getEventCount(vst3::IEventList* events) {
  if (events == nullptr || events->lpVtbl == nullptr) return 0;
  if (events->lpVtbl->getEventCount == nullptr) return 0;
  return events->lpVtbl->getEventCount(events);
}

vst3::tresult getEvent(vst3::IEventList* events, vst3::int32 index, vst3::Event* event) {
  if (events == nullptr || event == nullptr) return vst3::kResultFalse;
  if (events->lpVtbl == nullptr || events->lpVtbl->getEvent == nullptr) return vst3::kResultFalse;
  return events->lpVtbl->getEvent(events, index, event);
}

vst3::uint16 getEventType(const vst3::Event* event) { return event->type; }

const vst3::NoteOnEvent* getNoteOnEvent(const vst3::Event* event) { return &event->noteOn; }

const vst3::NoteOffEvent* getNoteOffEvent(const vst3::Event* event) { return &event->noteOff; }

void addOutputNote(vst3::IEventList* events, vst3::int32 sampleOffset, uint8_t channel,
                   uint8_t pitch, uint8_t velocity, int noteOn) {
  vst3::Event event{};
  event.busIndex = 0;
  event.sampleOffset = sampleOffset;
  event.ppqPosition = 0.0;
  event.flags = 0;
  // Maps 0..127 to 0..1: 127 gives 1.0 and 64 about 0.504. Nothing clamps the result, so the
  // caller keeps velocity within 127.
  const float level = static_cast<float>(velocity) / 127.0f;
  // The flag alone picks the type: a note-on with velocity 0 is still sent as a note-on.
  if (noteOn != 0) {
    event.type = vst3::Event::kNoteOnEvent;
    event.noteOn = vst3::NoteOnEvent{.channel = channel,
                                     .pitch = pitch,
                                     .tuning = 0.0f,
                                     .velocity = level,
                                     .length = 0,
                                     .noteId = -1};
  } else {
    event.type = vst3::Event::kNoteOffEvent;
    event.noteOff = vst3::NoteOffEvent{
        .channel = channel, .pitch = pitch, .velocity = level, .noteId = -1, .tuning = 0.0f};
  }
  if (events->lpVtbl == nullptr || events->lpVtbl->addEvent == nullptr) return;
  // `event` lives on this stack frame, so its address is good only during the call. The host's
  // answer is dropped, so a refused note goes unreported.
  events->lpVtbl->addEvent(events, &event);
}

// ---- processDataBlock ----

const vst3::AudioBusBuffers* processDataBlock::busBuffers(bus::Direction direction,
                                                          int32_t index) const {
  // BusCount is 0 for a null array, so this test also guards the indexing below. With two buses, 0
  // and 1 pass and 2 gives null.
  if (index < 0 || index >= BusCount(direction)) return nullptr;
  const vst3::AudioBusBuffers* buses = direction == bus::kInput ? data_.inputs : data_.outputs;
  return &buses[index];
}

int32_t processDataBlock::BusCount(bus::Direction direction) const {
  // A null array and a count below 1 both answer 0; a direction other than kInput is taken as
  // output.
  if (direction == bus::kInput)
    return data_.inputs != nullptr && data_.numInputs > 0 ? data_.numInputs : 0;
  return data_.outputs != nullptr && data_.numOutputs > 0 ? data_.numOutputs : 0;
}

int32_t processDataBlock::ChannelCount(bus::Direction direction, int32_t index) const {
  const vst3::AudioBusBuffers* buffers = busBuffers(direction, index);
  return buffers != nullptr ? buffers->numChannels : 0;
}

// Does not look at SymbolicSampleSize: the caller must know that the block holds 32-bit samples
// before following the pointers.
float* const* processDataBlock::Channels32(bus::Direction direction, int32_t index) const {
  const vst3::AudioBusBuffers* buffers = busBuffers(direction, index);
  return buffers != nullptr ? getChannelBuffers32(buffers) : nullptr;
}

process::HostAudioBus processDataBlock::AudioBus(bus::Direction direction, int32_t index) const {
  const vst3::AudioBusBuffers* buffers = busBuffers(direction, index);
  if (buffers == nullptr) return {};
  return {buffers->numChannels, getChannelBuffers32(buffers)};
}

uint64_t processDataBlock::SilenceFlags(bus::Direction direction, int32_t index) const {
  const vst3::AudioBusBuffers* buffers = busBuffers(direction, index);
  return buffers != nullptr ? buffers->silenceFlags : 0;
}

int32_t processDataBlock::ParameterQueueCount() {
  return getParameterChangeCount(data_.inputParameterChanges);
}

// The index goes to the host as it is, so callers keep it below ParameterQueueCount. The queue
// stays the host's object; no reference is added here.
process::HostParameterQueue* processDataBlock::ParameterQueue(int32_t index) {
  return reinterpret_cast<process::HostParameterQueue*>(
      getParameterData(data_.inputParameterChanges, index));
}

uint32_t processDataBlock::ParameterID(process::HostParameterQueue* queue) {
  return getParameterId(hostQueue(queue));
}

int32_t processDataBlock::PointCount(process::HostParameterQueue* queue) {
  return getPointCount(hostQueue(queue));
}

// On false, `value` is as it was, but the host may already have overwritten `sampleOffset`.
bool processDataBlock::Point(process::HostParameterQueue* queue, int32_t index,
                             int32_t& sampleOffset, double& value) {
  return getPoint(hostQueue(queue), index, &sampleOffset, &value) == vst3::kResultOk;
}

int32_t processDataBlock::InputEventCount() { return getEventCount(data_.inputEvents); }

bool processDataBlock::InputEvent(int32_t index, process::HostNoteEvent& event) {
  // Cleared first, so fields the host leaves unset do not carry over from the event before.
  event_ = vst3::Event{};
  if (getEvent(data_.inputEvents, index, &event_) != vst3::kResultOk) return false;
  event = process::HostNoteEvent{};
  event.SampleOffset = event_.sampleOffset;
  switch (getEventType(&event_)) {
    case vst3::Event::kNoteOnEvent: {
      const vst3::NoteOnEvent* note = getNoteOnEvent(&event_);
      event.Type = process::HostNoteEvent::kNoteOn;
      event.Channel = note->channel;
      event.Pitch = note->pitch;
      event.Velocity = note->velocity;
      break;
    }
    case vst3::Event::kNoteOffEvent: {
      const vst3::NoteOffEvent* note = getNoteOffEvent(&event_);
      event.Type = process::HostNoteEvent::kNoteOff;
      event.Channel = note->channel;
      event.Pitch = note->pitch;
      event.Velocity = note->velocity;
      break;
    }
    // Other event types still answer true, with only SampleOffset filled in; false is kept for a
    // read that failed.
    default:
      break;
  }
  return true;
}

void processDataBlock::AddOutputNote(int32_t sampleOffset, uint8_t channel, uint8_t pitch,
                                     uint8_t velocity, bool noteOn) {
  // addOutputNote follows the list pointer without a null test, so a missing list must stop here;
  // the note is dropped.
  if (data_.outputEvents == nullptr) return;
  addOutputNote(data_.outputEvents, sampleOffset, channel, pitch, velocity, noteOn ? 1 : 0);
}

void processDataBlock::ReadTransport(process::TransportInfo& transport) const {
  // Reset first, so nothing survives from an earlier block when the host gives no context or
  // leaves a flag unset.
  transport = process::TransportInfo{};
  const vst3::ProcessContext* host = data_.processContext;
  if (host == nullptr) return;
  using Flags = vst3::ProcessContext;
  const uint32_t state = host->state;
  transport.IsPlaying = (state & Flags::kPlaying) != 0;
  transport.IsRecording = (state & Flags::kRecording) != 0;
  transport.IsCycling = (state & Flags::kCycleActive) != 0;
  // Copied without a validity flag, unlike the values below, which are taken only when the host
  // marks them valid.
  transport.ProjectTimeSamples = host->projectTimeSamples;
  if (state & Flags::kTempoValid) {
    transport.HasTempo = true;
    transport.Tempo = host->tempo;
  }
  if (state & Flags::kTimeSigValid) {
    transport.HasTimeSignature = true;
    transport.TimeSigNumerator = host->timeSigNumerator;
    transport.TimeSigDenominator = host->timeSigDenominator;
  }
  if (state & Flags::kProjectTimeMusicValid) {
    transport.HasMusicalTime = true;
    transport.ProjectTimeMusic = host->projectTimeMusic;
  }
  if (state & Flags::kBarPositionValid) {
    transport.HasBarPosition = true;
    transport.BarPositionMusic = host->barPositionMusic;
  }
  // Separate from IsCycling: if the host gives the bounds while cycling is off, HasCycle is true
  // and IsCycling false.
  if (state & Flags::kCycleValid) {
    transport.HasCycle = true;
    transport.CycleStartMusic = host->cycleStartMusic;
    transport.CycleEndMusic = host->cycleEndMusic;
  }
  if (state & Flags::kContTimeValid) {
    transport.HasContinuousTime = true;
    transport.ContinuousTimeSamples = host->continousTimeSamples;
  }
  // This one sets no Has field; without the flag it keeps the default from the reset above.
  if (state & Flags::kClockValid) transport.SamplesToNextClock = host->samplesToNextClock;
}

}  // namespace orvane::bridge
