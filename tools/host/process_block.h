// The host side of process calls: audio bus buffers, parameter-change queues, event lists and a
// transport record, assembled into a ProcessData as a host hands it to a plug-in. The host
// objects have real function tables, so a module reads them exactly as it reads a host's.
// Calls that a module makes during process (reading queues and events, adding output events)
// allocate nothing as long as the output list keeps within its reserved room.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/error.h"
#include "vst3/vst3.h"

namespace orvane::host {

// One parameter's automation points of a block (IParamValueQueue).
class ParamValueQueue {
 public:
  explicit ParamValueQueue(vst3::ParamID id);
  ParamValueQueue(const ParamValueQueue&) = delete;
  ParamValueQueue& operator=(const ParamValueQueue&) = delete;

  vst3::IParamValueQueue* face() { return &face_; }
  vst3::ParamID id() const { return id_; }
  void AddPoint(vst3::int32 sampleOffset, vst3::ParamValue value);

  struct Point {
    vst3::int32 sampleOffset = 0;
    vst3::ParamValue value = 0;
  };
  const std::vector<Point>& points() const { return points_; }

 private:
  static ParamValueQueue* from(vst3::IParamValueQueue* self);
  static vst3::ParamID getParameterId(vst3::IParamValueQueue* self);
  static vst3::int32 getPointCount(vst3::IParamValueQueue* self);
  static vst3::tresult getPoint(vst3::IParamValueQueue* self, vst3::int32 index,
                                vst3::int32* sampleOffset, vst3::ParamValue* value);
  static vst3::tresult addPoint(vst3::IParamValueQueue* self, vst3::int32 sampleOffset,
                                vst3::ParamValue value, vst3::int32* index);
  static const vst3::IParamValueQueueVtbl vtbl;

  vst3::IParamValueQueue face_;  // must stay the first member
  vst3::ParamID id_;
  std::vector<Point> points_;
};

// The queues of one block (IParameterChanges), one per parameter in the order first used.
class ParameterChanges {
 public:
  ParameterChanges();
  ParameterChanges(const ParameterChanges&) = delete;
  ParameterChanges& operator=(const ParameterChanges&) = delete;

  vst3::IParameterChanges* face() { return &face_; }
  // Adds a point to the parameter's queue, making the queue when it is the first.
  void AddPoint(vst3::ParamID id, vst3::int32 sampleOffset, vst3::ParamValue value);
  // The parameter's queue, made when there is none yet.
  ParamValueQueue& Queue(vst3::ParamID id);
  size_t QueueCount() const { return queues_.size(); }
  // Removes every queue.
  void Clear() { queues_.clear(); }

 private:
  static ParameterChanges* from(vst3::IParameterChanges* self);
  static vst3::int32 getParameterCount(vst3::IParameterChanges* self);
  static vst3::IParamValueQueue* getParameterData(vst3::IParameterChanges* self, vst3::int32 index);
  static vst3::IParamValueQueue* addParameterData(vst3::IParameterChanges* self,
                                                  const vst3::ParamID* id, vst3::int32* index);
  static const vst3::IParameterChangesVtbl vtbl;

  vst3::IParameterChanges face_;  // must stay the first member
  std::vector<std::unique_ptr<ParamValueQueue>> queues_;
};

// A list of events (IEventList). addEvent keeps within the room reserved at construction.
class EventList {
 public:
  explicit EventList(size_t room = 1024);
  EventList(const EventList&) = delete;
  EventList& operator=(const EventList&) = delete;

  vst3::IEventList* face() { return &face_; }
  const std::vector<vst3::Event>& events() const { return events_; }
  // Appends an event (a host's input, or what the module sent).
  void Add(const vst3::Event& event);
  void Clear() { events_.clear(); }
  // Events the module sent beyond the room; they were refused with kOutOfMemory.
  size_t Refused() const { return refused_; }

  static vst3::Event NoteOn(vst3::int32 sampleOffset, vst3::int16 channel, vst3::int16 pitch,
                            float velocity);
  static vst3::Event NoteOff(vst3::int32 sampleOffset, vst3::int16 channel, vst3::int16 pitch,
                             float velocity);

 private:
  static EventList* from(vst3::IEventList* self);
  static vst3::int32 getEventCount(vst3::IEventList* self);
  static vst3::tresult getEvent(vst3::IEventList* self, vst3::int32 index, vst3::Event* event);
  static vst3::tresult addEvent(vst3::IEventList* self, vst3::Event* event);
  static const vst3::IEventListVtbl vtbl;

  vst3::IEventList face_;  // must stay the first member
  std::vector<vst3::Event> events_;
  size_t refused_ = 0;
};

// Everything of one process call: buses of 32-bit channels with room for `maxFrames` frames,
// input and output parameter changes and events, and a transport record. Data() assembles the
// ProcessData; the block's members may be changed between calls.
class ProcessBlock {
 public:
  // Buses with these channel counts; every sample starts at 0.
  ProcessBlock(std::vector<vst3::int32> inputChannels, std::vector<vst3::int32> outputChannels,
               vst3::int32 maxFrames);
  ProcessBlock(const ProcessBlock&) = delete;
  ProcessBlock& operator=(const ProcessBlock&) = delete;

  // The first `frames` samples of a channel.
  std::span<float> Input(size_t bus, size_t channel);
  std::span<float> Output(size_t bus, size_t channel);
  // Every channel of every input (output) bus set to `value` for all maxFrames frames.
  void FillInputs(float value);
  void FillOutputs(float value);
  // The host's bus buffer records, for faults a test wants to provoke (a wrong channel count, a
  // missing pointer).
  vst3::AudioBusBuffers& InputBus(size_t bus) { return inputs_[bus]; }
  vst3::AudioBusBuffers& OutputBus(size_t bus) { return outputs_[bus]; }

  ParameterChanges inputChanges;
  ParameterChanges outputChanges;
  EventList inputEvents;
  EventList outputEvents;
  vst3::ProcessContext transport{};
  vst3::int32 frames = 0;
  vst3::int32 symbolicSampleSize = vst3::kSample32;
  vst3::int32 processMode = vst3::kRealtime;
  bool withTransport = true;
  bool withBuffers = true;  // false: no bus arrays at all, as in a parameter flush

  // The ProcessData of the block's current settings; valid while the block lives unchanged.
  vst3::ProcessData* Data();

 private:
  struct channels {
    std::vector<std::vector<float>> samples;
    std::vector<float*> pointers;
  };
  static void makeBuses(const std::vector<vst3::int32>& counts, vst3::int32 maxFrames,
                        std::vector<channels>& storage, std::vector<vst3::AudioBusBuffers>& buses);

  vst3::int32 maxFrames_;
  std::vector<channels> inputStorage_;
  std::vector<channels> outputStorage_;
  std::vector<vst3::AudioBusBuffers> inputs_;
  std::vector<vst3::AudioBusBuffers> outputs_;
  vst3::ProcessData data_{};
};

// setupProcessing (32-bit, real time), setActive(true) and setProcessing(true), as a host starts
// an instance; the first refusal is returned.
Error StartProcessing(vst3::IComponent* component, vst3::IAudioProcessor* processor,
                      double sampleRate, vst3::int32 maxFrames);
// setProcessing(false) and setActive(false).
void StopProcessing(vst3::IComponent* component, vst3::IAudioProcessor* processor);

}  // namespace orvane::host
