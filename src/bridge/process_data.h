// The host's process data as the runtime reads it. The host's lists are objects with function
// tables, so every read goes through a small accessor that makes one host call (or reads one
// field) and tests the pointers on its way. The accessors keep no state and allocate nothing;
// processDataBlock puts them behind the runtime's view of one block.
#pragma once

#include <cstdint>

#include "runtime/process/host_block.h"
#include "vst3/audio_processor.h"
#include "vst3/events.h"
#include "vst3/parameter_changes.h"

namespace orvane::bridge {

// The bus's 32-bit channel pointer table; `buffers` must not be null.
vst3::Sample32** getChannelBuffers32(const vst3::AudioBusBuffers* buffers);

// Null list or missing slot: 0.
vst3::int32 getParameterChangeCount(vst3::IParameterChanges* changes);
// Null list or missing slot: null.
vst3::IParamValueQueue* getParameterData(vst3::IParameterChanges* changes, vst3::int32 index);
// Null queue or missing slot: 0.
vst3::ParamID getParameterId(vst3::IParamValueQueue* queue);
vst3::int32 getPointCount(vst3::IParamValueQueue* queue);
// The host writes the offset directly; `value` changes only when the host answers kResultOk.
// Null queue, offset or value, or a missing slot: kResultFalse.
vst3::tresult getPoint(vst3::IParamValueQueue* queue, vst3::int32 index, vst3::int32* sampleOffset,
                       vst3::ParamValue* value);

// Null list or missing slot: 0.
vst3::int32 getEventCount(vst3::IEventList* events);
// The host fills `event`. Null list or event, or missing slot: kResultFalse.
vst3::tresult getEvent(vst3::IEventList* events, vst3::int32 index, vst3::Event* event);
// `event` must not be null; the caller tests the type before reading a note.
vst3::uint16 getEventType(const vst3::Event* event);
const vst3::NoteOnEvent* getNoteOnEvent(const vst3::Event* event);
const vst3::NoteOffEvent* getNoteOffEvent(const vst3::Event* event);

// Sends one note on bus 0 with velocity / 127 and note ID -1; `events` must not be null, and
// without an addEvent slot nothing is sent.
void addOutputNote(vst3::IEventList* events, vst3::int32 sampleOffset, uint8_t channel,
                   uint8_t pitch, uint8_t velocity, int noteOn);

// The runtime's view of one process call. Made on the stack for that call: it borrows `data`
// and everything it points to, and must not outlive the call.
class processDataBlock final : public process::HostBlock {
 public:
  explicit processDataBlock(const vst3::ProcessData& data) : data_(data) {}

  int32_t NumSamples() const override { return data_.numSamples; }
  int32_t SymbolicSampleSize() const override { return data_.symbolicSampleSize; }
  int32_t BusCount(bus::Direction direction) const override;
  int32_t ChannelCount(bus::Direction direction, int32_t index) const override;
  float* const* Channels32(bus::Direction direction, int32_t index) const override;
  process::HostAudioBus AudioBus(bus::Direction direction, int32_t index) const override;
  uint64_t SilenceFlags(bus::Direction direction, int32_t index) const override;

  int32_t ParameterQueueCount() override;
  process::HostParameterQueue* ParameterQueue(int32_t index) override;
  uint32_t ParameterID(process::HostParameterQueue* queue) override;
  int32_t PointCount(process::HostParameterQueue* queue) override;
  bool Point(process::HostParameterQueue* queue, int32_t index, int32_t& sampleOffset,
             double& value) override;

  int32_t InputEventCount() override;
  bool InputEvent(int32_t index, process::HostNoteEvent& event) override;
  bool HasOutputEvents() const override { return data_.outputEvents != nullptr; }
  void AddOutputNote(int32_t sampleOffset, uint8_t channel, uint8_t pitch, uint8_t velocity,
                     bool noteOn) override;

  void ReadTransport(process::TransportInfo& transport) const override;

 private:
  // The bus buffers of that direction and index, or null.
  const vst3::AudioBusBuffers* busBuffers(bus::Direction direction, int32_t index) const;

  const vst3::ProcessData& data_;
  // The out-slot the host fills when an input event is read, so reading allocates nothing.
  vst3::Event event_{};
};

}  // namespace orvane::bridge
