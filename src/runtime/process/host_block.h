// One audio block as the host hands it over, seen through a small abstract view. The host
// boundary implements it over the host's own structures for the duration of one process call;
// the runtime reads the block through it and keeps nothing of it beyond that call. Every
// operation runs on the audio thread and neither allocates nor locks.
#pragma once

#include <cstdint>

#include "runtime/bus/info.h"
#include "runtime/process/transport_info.h"

namespace orvane::process {

// One input event of the host, as far as the runtime reads it: note-ons and note-offs with their
// fields, every other kind only as "other".
struct HostNoteEvent {
  enum Kind : uint8_t { kOther = 0, kNoteOn = 1, kNoteOff = 2 };

  Kind Type = kOther;
  int32_t SampleOffset = 0;
  int16_t Channel = 0;
  int16_t Pitch = 0;
  float Velocity = 0;  // 0 to 1 as the host sent it
};

// One audio bus of the host as the runtime maps it: its channel count and its table of that many
// 32-bit channel pointers (null when absent; a pointer in it may be null).
struct HostAudioBus {
  int32_t ChannelCount = 0;
  float* const* Channels = nullptr;
};

// One automation queue of the host (all points of one parameter in the block). Opaque: only the
// view that handed it out can read it, and only during the call.
struct HostParameterQueue;

class HostBlock {
 public:
  // Sample sizes as the host numbers them.
  static constexpr int32_t kSample32 = 0;
  static constexpr int32_t kSample64 = 1;

  // Frames in the block as the host gave them (0 for a parameter flush; never trusted to be
  // non-negative).
  virtual int32_t NumSamples() const = 0;
  virtual int32_t SymbolicSampleSize() const = 0;

  // Audio bus buffers the host passed for `direction`; 0 when it passed none.
  virtual int32_t BusCount(bus::Direction direction) const = 0;
  // The host's channel count of that bus; 0 for an index outside [0, BusCount).
  virtual int32_t ChannelCount(bus::Direction direction, int32_t index) const = 0;
  // The host's table of ChannelCount 32-bit channel pointers of that bus; null when absent. A
  // pointer in it may be null.
  virtual float* const* Channels32(bus::Direction direction, int32_t index) const = 0;
  // Both of the above in one call: {0, null} for an index outside [0, BusCount).
  virtual HostAudioBus AudioBus(bus::Direction direction, int32_t index) const {
    return {ChannelCount(direction, index), Channels32(direction, index)};
  }
  // Bit n set: the host marked channel n of that bus silent.
  virtual uint64_t SilenceFlags(bus::Direction direction, int32_t index) const = 0;

  // Automation: the host's number of queues (0 without any), and the queue at `index` (null when
  // the host has none there).
  virtual int32_t ParameterQueueCount() = 0;
  virtual HostParameterQueue* ParameterQueue(int32_t index) = 0;
  // Of a queue handed out above (null gives 0): its parameter ID and its number of points.
  virtual uint32_t ParameterID(HostParameterQueue* queue) = 0;
  virtual int32_t PointCount(HostParameterQueue* queue) = 0;
  // Reads point `index`; false when the host refuses. The offset may be written even then, the
  // value only on success.
  virtual bool Point(HostParameterQueue* queue, int32_t index, int32_t& sampleOffset,
                     double& value) = 0;

  // Input events: the host's count (0 without a list), and the event at `index` (false when the
  // host refuses it).
  virtual int32_t InputEventCount() = 0;
  virtual bool InputEvent(int32_t index, HostNoteEvent& event) = 0;

  // Whether the host passed a list for output events.
  virtual bool HasOutputEvents() const = 0;
  // Adds one note to the host's output list (nothing without one). velocity is 0 to 127.
  virtual void AddOutputNote(int32_t sampleOffset, uint8_t channel, uint8_t pitch, uint8_t velocity,
                             bool noteOn) = 0;

  // Zeroes `transport`, then fills it from the host's transport record when there is one.
  virtual void ReadTransport(TransportInfo& transport) const = 0;

 protected:
  ~HostBlock() = default;
};

}  // namespace orvane::process
