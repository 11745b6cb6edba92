// The processing context: what a processor receives for each block, or for each
// segment of a block between automation points. Made at every processing setup
// and filled for every block without allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "runtime/midi/event.h"
#include "runtime/midi/event_buffer.h"
#include "runtime/process/change_store.h"
#include "runtime/process/channel_view.h"
#include "runtime/process/multi_bus_context.h"
#include "runtime/process/transport_info.h"

namespace orvane::param {
class Registry;
}

namespace orvane::process {

class Context {
 public:
  // Setup only (allocates). See NewContext.
  Context(int32_t maxBlockSize, std::shared_ptr<param::Registry> params);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // All mapped input (output) channels of the block or chunk, bus after bus. Their capacity is
  // set up by NewMultiBusContext; append with AppendChannel so that filling never allocates.
  std::vector<ChannelView> Input;
  std::vector<ChannelView> Output;
  // The rate of the last processing setup; 0 before any.
  double SampleRate = 0;
  // Per-bus views; present once a setup with a bus configuration has run.
  std::unique_ptr<MultiBusContext> Buses;
  // The block's transport, adjusted per chunk.
  TransportInfo Transport;

  // Audio thread, no allocation, no lock: readies the context for a new block. Stores the
  // sample rate, zeroes the change store and its counters, clears both event queues and empties
  // Input, Output and every bus view's channel list. The sample count and the transport are
  // left for the caller to set.
  void Prepare(double sampleRate);
  // Audio thread, no allocation, no lock: Prepare without emptying Input, Output and the bus
  // views, which keep the last block's channels for a caller that confirms or remaps them.
  void PrepareKeepingChannels(double sampleRate);
  // Audio thread, no allocation, no lock: empties Input, Output and every bus view's channel
  // list.
  void ClearChannels();

  // The sample count when set; otherwise the length of the first input channel when there is a
  // non-empty one, else of the first output channel, else 0.
  int32_t NumSamples() const {
    if (hasNumSamples) return numSamples;
    return channelSamples();
  }
  // Audio thread: stores max(n, 0) as the sample count.
  void SetNumSamples(int32_t n) {
    numSamples = n > 0 ? n : 0;
    hasNumSamples = true;
  }

  // Audio thread, no allocation, no lock. See ChangeStore.
  void AddParameterChange(uint32_t id, double value, int32_t offset);
  std::span<const ParameterChange> GetParameterChanges() const { return changes.Changes(); }
  bool HasParameterChanges() const { return changes.Count() > 0; }
  void ResetParameterChanges() { changes.Reset(); }
  void SortParameterChanges() { changes.Sort(); }
  size_t ParameterChangeCapacity() const { return changes.Capacity(); }
  size_t CoalescedCount() const { return changes.CoalescedCount(); }
  size_t DroppedCount() const { return changes.DroppedCount(); }
  // Audio thread, no allocation: sets the parameter's normalised value when the registry has
  // the ID (a lookup under the registry's reader lock); otherwise nothing.
  void ApplyParameterChange(const ParameterChange& change) const;

  // The input and output note queues.
  midi::EventBuffer& Events() { return eventBuffer; }
  const midi::EventBuffer& Events() const { return eventBuffer; }
  // Audio thread: the block's or chunk's input events, sorted by offset.
  std::span<const midi::Event> InputEvents() const { return eventBuffer.InputQueue().Events(); }
  // Audio thread, no allocation: queues a note for the host; false when the queue is full.
  bool AddOutputEvent(midi::Event event) { return eventBuffer.AddOutputEvent(std::move(event)); }

  // Scratch for processors: two buffers of max-block-size floats, two float lists with room
  // for 32 and two event lists with room for 64, all empty until a processor fills them.
  std::span<float> WorkBuffer() { return workBuffer; }
  std::span<float> TempBuffer() { return tempBuffer; }
  std::vector<float>& SampleIn() { return sampleIn; }
  std::vector<float>& SampleOut() { return sampleOut; }
  std::vector<midi::Event>& EventScratch() { return eventScratch; }
  std::vector<midi::Event>& DispatchScratch() { return dispatchScratch; }

  // The processor's parameter registry; may be null.
  const std::shared_ptr<param::Registry>& Params() const { return params; }
  int32_t MaxBlockSize() const { return maxBlockSize; }

 private:
  friend std::unique_ptr<Context> NewProvisionalContext(int32_t, std::shared_ptr<param::Registry>);
  Context(int32_t maxBlockSize, std::shared_ptr<param::Registry> params, size_t scratchFrames,
          size_t changeCapacity);
  // NumSamples when no count was set: from the first channels.
  int32_t channelSamples() const;

  int32_t maxBlockSize = 0;
  int32_t numSamples = 0;
  bool hasNumSamples = false;
  std::vector<float> workBuffer;
  std::vector<float> tempBuffer;
  std::vector<float> sampleIn;
  std::vector<float> sampleOut;
  std::shared_ptr<param::Registry> params;
  ChangeStore changes;
  midi::EventBuffer eventBuffer;
  std::vector<midi::Event> eventScratch;
  std::vector<midi::Event> dispatchScratch;
};

// The work and temp buffers never hold more than this many frames (4 MiB each), whatever the
// host announces; a processor that uses them reads their length.
inline constexpr size_t kMaxScratchFrames = size_t{1} << 20;

// Setup only (allocates): a context for blocks of up to `maxBlockSize` frames. Work and temp
// buffers of maxBlockSize floats, at most kMaxScratchFrames (none when negative); a change store of
// min(max(maxBlockSize, 128), 16384) entries; a zeroed transport; new event queues of 128.
std::unique_ptr<Context> NewContext(int32_t maxBlockSize, std::shared_ptr<param::Registry> params);

// Setup only (allocates): the context an instance holds before the host's first processing
// setup. It reports `maxBlockSize` like NewContext's, but holds only what a block of any size
// needs: a change store of the least capacity (128 entries) and no work or temp buffer. An
// instance that is scanned and never set up thus costs a few kilobytes, not a store for the
// largest block.
std::unique_ptr<Context> NewProvisionalContext(int32_t maxBlockSize,
                                               std::shared_ptr<param::Registry> params);

}  // namespace orvane::process
