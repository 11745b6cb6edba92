/*
 * Plays the host in a process call: it owns the audio buffers, parameter queues and event lists
 * and presents them to a plug-in through C function tables. Each table entry receives an interface
 * pointer, and from() casts it back to the owning object. A caller fills a ProcessBlock, passes
 * the result of Data() to the processor, then reads the outputs from the same block.
 * StartProcessing must have succeeded before that, and StopProcessing ends the run.
 */
#include "process_block.h"

#include <algorithm>
#include <type_traits>

namespace orvane::host {
namespace {

// The objects live as long as their owner in the host; references are not counted.
template <class Face>
vst3::tresult queryInterface(Face* self, const vst3::TUID iid, void** obj, const vst3::Tuid& own) {
  if (obj == nullptr) return vst3::kInvalidArgument;
  // Each object answers only for its own interface and FUnknown. Other IDs clear the out pointer,
  // so the caller is not left with a stale one.
  if (vst3::IidEqual(iid, own) || vst3::IidEqual(iid, vst3::kIID_FUnknown)) {
    *obj = self;
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

// Answers a constant 1, as release does, so a plug-in's release cannot destroy the object and the
// returned count says nothing about real use.
template <class Face>
vst3::uint32 addRef(Face*) {
  return 1;
}

template <class Face>
vst3::uint32 release(Face*) {
  return 1;
}

}  // namespace

// ---- ParamValueQueue ----

const vst3::IParamValueQueueVtbl ParamValueQueue::vtbl = {
    [](vst3::IParamValueQueue* self, const vst3::TUID iid, void** obj) {
      return queryInterface(self, iid, obj, vst3::kIID_IParamValueQueue);
    },
    addRef<vst3::IParamValueQueue>,
    release<vst3::IParamValueQueue>,
    getParameterId,
    getPointCount,
    getPoint,
    addPoint,
};

ParamValueQueue::ParamValueQueue(vst3::ParamID id) : face_{&vtbl}, id_(id) {
  // from() casts the interface pointer straight to the class, which is valid only while the class
  // has standard layout and face_ comes first. The assertion stops the build if a new member, such
  // as one with different access, breaks the layout.
  static_assert(std::is_standard_layout_v<ParamValueQueue>);
}

ParamValueQueue* ParamValueQueue::from(vst3::IParamValueQueue* self) {
  return reinterpret_cast<ParamValueQueue*>(self);
}

// Points stay in the order they were added and are not sorted by offset, so the caller adds them
// in time order if the reader expects that.
void ParamValueQueue::AddPoint(vst3::int32 sampleOffset, vst3::ParamValue value) {
  points_.push_back({sampleOffset, value});
}

vst3::ParamID ParamValueQueue::getParameterId(vst3::IParamValueQueue* self) {
  return from(self)->id_;
}

vst3::int32 ParamValueQueue::getPointCount(vst3::IParamValueQueue* self) {
  return static_cast<vst3::int32>(from(self)->points_.size());
}

vst3::tresult ParamValueQueue::getPoint(vst3::IParamValueQueue* self, vst3::int32 index,
                                        vst3::int32* sampleOffset, vst3::ParamValue* value) {
  const std::vector<Point>& points = from(self)->points_;
  // The index is tested before the pointers, so a bad index answers kResultFalse even when the
  // pointers are null.
  if (index < 0 || static_cast<size_t>(index) >= points.size()) return vst3::kResultFalse;
  if (sampleOffset == nullptr || value == nullptr) return vst3::kInvalidArgument;
  *sampleOffset = points[static_cast<size_t>(index)].sampleOffset;
  *value = points[static_cast<size_t>(index)].value;
  return vst3::kResultOk;
}

vst3::tresult ParamValueQueue::addPoint(vst3::IParamValueQueue* self, vst3::int32 sampleOffset,
                                        vst3::ParamValue value, vst3::int32* index) {
  ParamValueQueue* queue = from(self);
  queue->AddPoint(sampleOffset, value);
  // The new point is at the end, so its index is the size less one: the third point added gets
  // index 2.
  if (index != nullptr) *index = static_cast<vst3::int32>(queue->points_.size() - 1);
  return vst3::kResultOk;
}

// ---- ParameterChanges ----

const vst3::IParameterChangesVtbl ParameterChanges::vtbl = {
    [](vst3::IParameterChanges* self, const vst3::TUID iid, void** obj) {
      return queryInterface(self, iid, obj, vst3::kIID_IParameterChanges);
    },
    addRef<vst3::IParameterChanges>,
    release<vst3::IParameterChanges>,
    getParameterCount,
    getParameterData,
    addParameterData,
};

ParameterChanges::ParameterChanges() : face_{&vtbl} {
  static_assert(std::is_standard_layout_v<ParameterChanges>);
}

ParameterChanges* ParameterChanges::from(vst3::IParameterChanges* self) {
  return reinterpret_cast<ParameterChanges*>(self);
}

// A linear search keeps one queue per parameter. The queues are held by pointer, so references and
// interface pointers already handed out stay valid when the vector grows; Clear ends them.
ParamValueQueue& ParameterChanges::Queue(vst3::ParamID id) {
  for (const auto& queue : queues_) {
    if (queue->id() == id) return *queue;
  }
  queues_.push_back(std::make_unique<ParamValueQueue>(id));
  return *queues_.back();
}

void ParameterChanges::AddPoint(vst3::ParamID id, vst3::int32 sampleOffset,
                                vst3::ParamValue value) {
  Queue(id).AddPoint(sampleOffset, value);
}

vst3::int32 ParameterChanges::getParameterCount(vst3::IParameterChanges* self) {
  return static_cast<vst3::int32>(from(self)->queues_.size());
}

vst3::IParamValueQueue* ParameterChanges::getParameterData(vst3::IParameterChanges* self,
                                                           vst3::int32 index) {
  const auto& queues = from(self)->queues_;
  // A bad index yields null, since this call has no result code to return.
  if (index < 0 || static_cast<size_t>(index) >= queues.size()) return nullptr;
  return queues[static_cast<size_t>(index)]->face();
}

// A parameter that already has a queue gets that queue back, not a second one. After IDs 7 and 9,
// asking for 7 again returns the first queue and index 0.
vst3::IParamValueQueue* ParameterChanges::addParameterData(vst3::IParameterChanges* self,
                                                           const vst3::ParamID* id,
                                                           vst3::int32* index) {
  if (id == nullptr) return nullptr;
  ParameterChanges* changes = from(self);
  ParamValueQueue& queue = changes->Queue(*id);
  if (index != nullptr) {
    for (size_t i = 0; i < changes->queues_.size(); ++i) {
      // Found by address, because Queue does not say whether it found or made the queue.
      if (changes->queues_[i].get() == &queue) *index = static_cast<vst3::int32>(i);
    }
  }
  return queue.face();
}

// ---- EventList ----

const vst3::IEventListVtbl EventList::vtbl = {
    [](vst3::IEventList* self, const vst3::TUID iid, void** obj) {
      return queryInterface(self, iid, obj, vst3::kIID_IEventList);
    },
    addRef<vst3::IEventList>,
    release<vst3::IEventList>,
    getEventCount,
    getEvent,
    addEvent,
};

EventList::EventList(size_t room) : face_{&vtbl} {
  static_assert(std::is_standard_layout_v<EventList>);
  // Reserved up front because addEvent uses the capacity as its limit. The vector may reserve more
  // than asked for, so refusals can begin somewhat later than `room`.
  events_.reserve(room);
}

EventList* EventList::from(vst3::IEventList* self) { return reinterpret_cast<EventList*>(self); }

// Unlike addEvent this has no limit: it may allocate, and growth raises the limit for later
// addEvent calls. Clear keeps the capacity.
void EventList::Add(const vst3::Event& event) { events_.push_back(event); }

// The record starts zeroed, so the fields not set here have defined values. A noteId of -1 means
// that the note has no ID, so a note-off is matched by channel and pitch; NoteOff does the same.
vst3::Event EventList::NoteOn(vst3::int32 sampleOffset, vst3::int16 channel, vst3::int16 pitch,
                              float velocity) {
  vst3::Event event{};
  event.sampleOffset = sampleOffset;
  event.type = vst3::Event::kNoteOnEvent;
  event.noteOn = {.channel = channel,
                  .pitch = pitch,
                  .tuning = 0,
                  .velocity = velocity,
                  .length = 0,
                  .noteId = -1};
  return event;
}

vst3::Event EventList::NoteOff(vst3::int32 sampleOffset, vst3::int16 channel, vst3::int16 pitch,
                               float velocity) {
  vst3::Event event{};
  event.sampleOffset = sampleOffset;
  event.type = vst3::Event::kNoteOffEvent;
  event.noteOff = {
      .channel = channel, .pitch = pitch, .velocity = velocity, .noteId = -1, .tuning = 0};
  return event;
}

vst3::int32 EventList::getEventCount(vst3::IEventList* self) {
  return static_cast<vst3::int32>(from(self)->events_.size());
}

vst3::tresult EventList::getEvent(vst3::IEventList* self, vst3::int32 index, vst3::Event* event) {
  const std::vector<vst3::Event>& events = from(self)->events_;
  // Here the pointer is tested before the index, the reverse of getPoint.
  if (event == nullptr) return vst3::kInvalidArgument;
  if (index < 0 || static_cast<size_t>(index) >= events.size()) return vst3::kResultFalse;
  *event = events[static_cast<size_t>(index)];
  return vst3::kResultOk;
}

vst3::tresult EventList::addEvent(vst3::IEventList* self, vst3::Event* event) {
  EventList* list = from(self);
  if (event == nullptr) return vst3::kInvalidArgument;
  // Refusing at full capacity means the push_back below does not reallocate, so a plug-in can send
  // events from its audio thread without causing an allocation. Refused events are counted so that
  // a test can notice them.
  if (list->events_.size() >= list->events_.capacity()) {
    ++list->refused_;
    return vst3::kOutOfMemory;
  }
  list->events_.push_back(*event);
  return vst3::kResultOk;
}

// ---- ProcessBlock ----

ProcessBlock::ProcessBlock(std::vector<vst3::int32> inputChannels,
                           std::vector<vst3::int32> outputChannels, vst3::int32 maxFrames)
    : frames(maxFrames), maxFrames_(maxFrames) {
  makeBuses(inputChannels, maxFrames, inputStorage_, inputs_);
  makeBuses(outputChannels, maxFrames, outputStorage_, outputs_);
}

// Builds the sample storage and the matching bus records. Counts {2, 1} with 512 frames give two
// buses, with two channels and one channel of 512 zeros each; a negative maxFrames gives empty
// channels.
void ProcessBlock::makeBuses(const std::vector<vst3::int32>& counts, vst3::int32 maxFrames,
                             std::vector<channels>& storage,
                             std::vector<vst3::AudioBusBuffers>& buses) {
  storage.resize(counts.size());
  for (size_t bus = 0; bus < counts.size(); ++bus) {
    channels& store = storage[bus];
    for (vst3::int32 c = 0; c < counts[bus]; ++c) {
      store.samples.emplace_back(static_cast<size_t>(std::max(maxFrames, 0)), 0.0f);
    }
    for (auto& channel : store.samples) store.pointers.push_back(channel.data());
    vst3::AudioBusBuffers buffers{};
    buffers.numChannels = counts[bus];
    buffers.silenceFlags = 0;
    // Taken only once the pointer list is complete, since a further push_back could move the
    // array. The records point into storage, so neither may be resized later.
    buffers.channelBuffers32 = store.pointers.data();
    buses.push_back(buffers);
  }
}

// The span follows the current `frames`, limited to what was allocated: with maxFrames 512, a
// value of 600 gives 512 samples and -1 gives none. at() throws for an unknown bus or channel.
// Output works the same way.
std::span<float> ProcessBlock::Input(size_t bus, size_t channel) {
  return std::span<float>(inputStorage_.at(bus).samples.at(channel))
      .first(static_cast<size_t>(std::clamp(frames, 0, maxFrames_)));
}

std::span<float> ProcessBlock::Output(size_t bus, size_t channel) {
  return std::span<float>(outputStorage_.at(bus).samples.at(channel))
      .first(static_cast<size_t>(std::clamp(frames, 0, maxFrames_)));
}

// Writes through the storage rather than the bus records, so a record changed through InputBus
// does not affect it. Samples beyond `frames` are set too, so a test can spot writes past the
// block's end.
void ProcessBlock::FillInputs(float value) {
  for (channels& bus : inputStorage_) {
    for (auto& channel : bus.samples) std::fill(channel.begin(), channel.end(), value);
  }
}

void ProcessBlock::FillOutputs(float value) {
  for (channels& bus : outputStorage_) {
    for (auto& channel : bus.samples) std::fill(channel.begin(), channel.end(), value);
  }
}

vst3::ProcessData* ProcessBlock::Data() {
  // Starting from a fresh record keeps bus counts and pointers of an earlier call from lingering
  // when withBuffers is now false. The same record is reused, so the next call overwrites what an
  // earlier pointer shows.
  data_ = vst3::ProcessData{};
  data_.processMode = processMode;
  data_.symbolicSampleSize = symbolicSampleSize;
  // Passed on unclamped, unlike in Input and Output, so keeping `frames` within maxFrames is up to
  // the caller.
  data_.numSamples = frames;
  if (withBuffers) {
    data_.numInputs = static_cast<vst3::int32>(inputs_.size());
    data_.numOutputs = static_cast<vst3::int32>(outputs_.size());
    data_.inputs = inputs_.empty() ? nullptr : inputs_.data();
    data_.outputs = outputs_.empty() ? nullptr : outputs_.data();
  }
  // The parameter and event interfaces are set even without buffers, so a flush can still carry
  // changes.
  data_.inputParameterChanges = inputChanges.face();
  data_.outputParameterChanges = outputChanges.face();
  data_.inputEvents = inputEvents.face();
  data_.outputEvents = outputEvents.face();
  data_.processContext = withTransport ? &transport : nullptr;
  return &data_;
}

// ---- Starting and stopping ----

Error StartProcessing(vst3::IComponent* component, vst3::IAudioProcessor* processor,
                      double sampleRate, vst3::int32 maxFrames) {
  // The setup must come first because VST3 allows setupProcessing only while the component is
  // inactive. Anything other than kResultOk counts as a refusal, including kResultFalse and
  // kNotImplemented.
  vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, maxFrames, sampleRate};
  if (processor->lpVtbl->setupProcessing(processor, &setup) != vst3::kResultOk) {
    return Errorf("setupProcessing(%v Hz, %d frames) refused", sampleRate, maxFrames);
  }
  if (component->lpVtbl->setActive(component, true) != vst3::kResultOk) {
    return NewError("setActive(true) refused");
  }
  if (processor->lpVtbl->setProcessing(processor, true) != vst3::kResultOk) {
    return NewError("setProcessing(true) refused");
  }
  return {};
}

// Reverses the start order: processing ends before the component is deactivated. The results are
// ignored, so deactivation is attempted even if the first call is refused.
void StopProcessing(vst3::IComponent* component, vst3::IAudioProcessor* processor) {
  processor->lpVtbl->setProcessing(processor, false);
  component->lpVtbl->setActive(component, false);
}

}  // namespace orvane::host
