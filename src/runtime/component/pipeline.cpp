// The audio processing pipeline: one host block becomes the processing context and one
// ProcessAudio call, or one call per segment between automation points so that every parameter
// change takes effect at its exact sample. Runs on the host's audio thread: no lock, no
// allocation, no system call.
#include <algorithm>
#include <bit>
#include <cmath>
#include <span>
#include <utility>

#include "runtime/component/component_impl.h"
#include "runtime/component/denormal_guard.h"
#include "runtime/component/event_transfer.h"
#include "runtime/param/parameter.h"
#include "runtime/process/context.h"
#include "runtime/process/host_block.h"

namespace orvane::component {
namespace {

inline constexpr Sentinel errNilProcessData{"process: nil process data"};
inline constexpr Sentinel errSampleSize{"process: host requested an unsupported sample size"};
inline constexpr Sentinel errNoProcessConfig{"process: processing not set up"};

// Holds the current processing resources for one block and gives them back however the block
// ends.
class resourceHold {
 public:
  explicit resourceHold(resourceSlot& slot) : slot_(slot), resources_(slot.Acquire()) {}
  ~resourceHold() { slot_.Release(); }
  resourceHold(const resourceHold&) = delete;
  resourceHold& operator=(const resourceHold&) = delete;
  processResources& resources() const { return resources_; }

 private:
  resourceSlot& slot_;
  processResources& resources_;
};

// Maps the host's buses of one direction into `list` and the bus views: an active bus whose
// channel count matches the host's, with every channel pointer present, gets views of
// `frames` samples into the host's memory; any other bus stays unmapped. The lists were sized
// for every bus's channels at setup; a bus that would not fit stays unmapped too.
void mapBuses(process::HostBlock& block, bus::Direction direction,
              std::vector<process::BusBuffers>& views, std::vector<process::ChannelView>& list,
              int32_t frames) {
  const size_t count = std::min(static_cast<size_t>(block.BusCount(direction)), views.size());
  for (size_t index = 0; index < count; ++index) {
    process::BusBuffers& view = views[index];
    const int32_t busIndex = static_cast<int32_t>(index);
    const int32_t channels = view.BusInfo.ChannelCount;
    if (!view.BusInfo.LiveActive() || channels != block.ChannelCount(direction, busIndex)) {
      continue;
    }
    float* const* table = block.Channels32(direction, busIndex);
    const size_t wanted = static_cast<size_t>(channels);
    if (table == nullptr || std::find(table, table + channels, nullptr) != table + channels ||
        list.capacity() - list.size() < wanted || view.Channels.capacity() < wanted) {
      continue;
    }
    for (int32_t channel = 0; channel < channels; ++channel) {
      const process::ChannelView samples(table[channel], frames);
      list.push_back(samples);           // within the capacity checked above
      view.Channels.push_back(samples);  // the view was cleared for the block
    }
  }
}

// Appends the part [start, end) of every channel of `channels`, clipped to its length, to
// `chunk` and, when given, to the bus's chunk view. A channel that ends at or before start adds
// nothing. The chunk lists have room for every channel of the block (sized at setup).
void appendChunkParts(std::span<const process::ChannelView> channels, int32_t start, int32_t end,
                      std::vector<process::ChannelView>& chunk,
                      std::vector<process::ChannelView>* busChunk) {
  const size_t from = static_cast<size_t>(start);
  for (const process::ChannelView& channel : channels) {
    const size_t length = channel.size();
    if (length <= from) continue;
    const process::ChannelView part =
        channel.subspan(from, std::min(static_cast<size_t>(end), length) - from);
    process::AppendChannel(chunk, part);
    if (busChunk != nullptr) process::AppendChannel(*busChunk, part);
  }
}

// Fills the chunk lists of one direction with the parts [start, end) of the block's channels,
// bus by bus when there are bus views.
void sliceChannels(std::span<const process::ChannelView> blockChannels,
                   std::vector<process::BusBuffers>* busViews,
                   std::vector<process::BusBuffers>& chunkBuses,
                   std::vector<process::ChannelView>& chunk, int32_t start, int32_t end) {
  chunk.clear();
  if (busViews == nullptr) {
    appendChunkParts(blockChannels, start, end, chunk, nullptr);
    return;
  }
  const size_t count = std::min(busViews->size(), chunkBuses.size());
  for (size_t index = 0; index < count; ++index) {
    std::vector<process::ChannelView>& busChunk = chunkBuses[index].Channels;
    busChunk.clear();
    appendChunkParts((*busViews)[index].Channels, start, end, chunk, &busChunk);
  }
}

// One block on the audio thread: the host's view, the resources of the current setup and what
// the component lends for the block.
class blockRun {
 public:
  blockRun(process::HostBlock& block, processResources& resources, plugin::Processor& processor,
           plugin::AutomationParameterProcessor* automation, ProgramList* programs,
           plugin::HostCallObserver* observer)
      : block_(block),
        res_(resources),
        ctx_(*resources.context),
        processor_(processor),
        programs_(programs),
        observer_(observer),
        automation_(automation) {}

  // The host's input events this block left out for want of room.
  size_t DroppedInputEvents() const { return droppedInputEvents_; }

  void Run(double sampleRate) {
    ctx_.Prepare(sampleRate);
    ctx_.SetNumSamples(block_.NumSamples());
    block_.ReadTransport(ctx_.Transport);
    mapAudioBuffers();
    droppedInputEvents_ = collectInputEvents(block_, res_.blockEvents);
    collectParameterChanges();
    if (programs_ != nullptr) programs_->applyPending(ctx_.GetParameterChanges());
    if (ctx_.HasParameterChanges()) {
      ctx_.SortParameterChanges();
      processSampleAccurate();
      return;
    }
    publishInputEvents(res_.blockEvents, 0, ctx_.NumSamples(), ctx_.Events());
    processor_.ProcessAudio(ctx_);
    sendOutputNotes(block_, ctx_, res_.noteOutputBus, 0);
  }

 private:
  // The context's lists for one chunk, swapped in for its duration and back afterwards however
  // the chunk ends, together with the block's sample count and transport.
  class chunkScope {
   public:
    chunkScope(blockRun& run, int32_t start, int32_t end)
        : run_(run), blockSamples_(run.ctx_.NumSamples()), blockTransport_(run.ctx_.Transport) {
      process::Context& ctx = run.ctx_;
      processResources& res = run.res_;
      process::MultiBusContext* buses = ctx.Buses.get();
      sliceChannels(ctx.Input, buses ? &buses->InputBuses : nullptr, res.chunkInputBuses,
                    res.chunkInput, start, end);
      sliceChannels(ctx.Output, buses ? &buses->OutputBuses : nullptr, res.chunkOutputBuses,
                    res.chunkOutput, start, end);
      // Swapping vectors exchanges their buffers: no copy, no allocation.
      std::swap(ctx.Input, res.chunkInput);
      std::swap(ctx.Output, res.chunkOutput);
      if (buses != nullptr) {
        std::swap(buses->InputBuses, res.chunkInputBuses);
        std::swap(buses->OutputBuses, res.chunkOutputBuses);
      }
      ctx.SetNumSamples(end - start);
      adjustTransport(ctx, start);
    }
    ~chunkScope() {
      process::Context& ctx = run_.ctx_;
      processResources& res = run_.res_;
      ctx.Transport = blockTransport_;
      if (process::MultiBusContext* buses = ctx.Buses.get()) {
        std::swap(buses->InputBuses, res.chunkInputBuses);
        std::swap(buses->OutputBuses, res.chunkOutputBuses);
      }
      std::swap(ctx.Input, res.chunkInput);
      std::swap(ctx.Output, res.chunkOutput);
      ctx.SetNumSamples(blockSamples_);
    }
    chunkScope(const chunkScope&) = delete;
    chunkScope& operator=(const chunkScope&) = delete;

   private:
    // Moves the transport to the chunk's first frame; every chunk is adjusted from the block's
    // own transport. Bar position, cycle and clock stay as the host sent them.
    static void adjustTransport(process::Context& ctx, int32_t start) {
      process::TransportInfo& transport = ctx.Transport;
      if (start <= 0 || !transport.IsPlaying) return;
      transport.ProjectTimeSamples += start;
      if (transport.HasContinuousTime) transport.ContinuousTimeSamples += start;
      const double samplesPerBeat = transport.GetSamplesPerBeat(ctx.SampleRate);
      if (transport.HasMusicalTime && samplesPerBeat > 0) {
        transport.ProjectTimeMusic += start / samplesPerBeat;
      }
    }

    blockRun& run_;
    const int32_t blockSamples_;
    const process::TransportInfo blockTransport_;
  };

  void mapAudioBuffers() {
    process::MultiBusContext* buses = ctx_.Buses.get();
    if (buses == nullptr) return;
    const int32_t frames = ctx_.NumSamples();
    mapBuses(block_, bus::kInput, buses->InputBuses, ctx_.Input, frames);
    mapBuses(block_, bus::kOutput, buses->OutputBuses, ctx_.Output, frames);
  }

  void collectParameterChanges() {
    const int32_t queues = block_.ParameterQueueCount();
    for (int32_t q = 0; q < queues; ++q) {
      process::HostParameterQueue* queue = block_.ParameterQueue(q);
      if (queue == nullptr) continue;
      const uint32_t id = block_.ParameterID(queue);
      const int32_t points = block_.PointCount(queue);
      for (int32_t p = 0; p < points; ++p) {
        int32_t offset = 0;
        double value = 0;
        if (!block_.Point(queue, p, offset, value)) continue;
        ctx_.AddParameterChange(id, value, offset);
      }
    }
  }

  void processSampleAccurate() {
    const std::span<const process::ParameterChange> changes = ctx_.GetParameterChanges();
    const int32_t frames = ctx_.NumSamples();
    int32_t last = 0;
    size_t i = 0;
    while (i < changes.size()) {
      const int32_t at = changes[i].SampleOffset;
      const int32_t offset = std::min(at, frames);
      if (last < offset) {
        processChunk(last, offset);
        last = offset;
      }
      size_t end = i;
      while (end < changes.size() && changes[end].SampleOffset == at) ++end;
      applyGroup(changes.subspan(i, end - i));
      i = end;
    }
    if (last < frames) processChunk(last, frames);
  }

  // One group of changes at the same offset: program changes first, then the others in order.
  void applyGroup(std::span<const process::ParameterChange> group) {
    for (const process::ParameterChange& change : group) {
      report("IAudioProcessor.process.parameter", change.ParamID, change.SampleOffset, 0,
             change.Value);
    }
    if (programs_ != nullptr) {
      for (const process::ParameterChange& change : group) {
        int32_t program = 0;
        if (isProgramChange(change) && programs_->index(change.Value, program)) {
          programs_->applyIndex(program);
        }
      }
    }
    for (const process::ParameterChange& change : group) {
      if (isProgramChange(change)) continue;
      param::Parameter* parameter = res_.parameters.Find(change.ParamID);
      if (parameter == nullptr) continue;
      parameter->SetNormalized(change.Value);
      if (automation_ != nullptr && std::isfinite(change.Value)) {
        automation_->AutomationParameterChanged(change.ParamID, std::clamp(change.Value, 0.0, 1.0));
      }
    }
  }

  bool isProgramChange(const process::ParameterChange& change) const {
    return programs_ != nullptr && change.ParamID == programs_->ParameterID();
  }

  void processChunk(int32_t start, int32_t end) {
    chunkScope scope(*this, start, end);
    publishInputEvents(res_.blockEvents, start, end, ctx_.Events());
    processor_.ProcessAudio(ctx_);
    sendOutputNotes(block_, ctx_, res_.noteOutputBus, start);
  }

  void report(std::string_view method, int64_t i0, int64_t i1, int64_t i2, double f) const {
    if (observer_ != nullptr) observer_->ObserveHostCall(plugin::HostCall{method, {i0, i1, i2}, f});
  }

  process::HostBlock& block_;
  processResources& res_;
  process::Context& ctx_;
  plugin::Processor& processor_;
  ProgramList* const programs_;
  plugin::HostCallObserver* const observer_;
  plugin::AutomationParameterProcessor* const automation_;
  size_t droppedInputEvents_ = 0;
};

}  // namespace

Error componentImpl::Process(process::HostBlock* block) {
  denormalGuard denormals;
  if (block == nullptr) return errNilProcessData;
  if (!Processing()) return {};
  resourceHold hold(processCtx);
  processResources& resources = hold.resources();
  if (!resources.context) return errNoProcessConfig;
  if (clearListsBeforeNextBlock.load(std::memory_order_relaxed) &&
      clearListsBeforeNextBlock.exchange(false, std::memory_order_acquire)) {
    resources.context->ResetParameterChanges();
    resources.context->Events().ClearAll();
  }
  traceHostCall("IAudioProcessor.process", block->NumSamples(), block->BusCount(bus::kInput),
                block->BusCount(bus::kOutput));
  if (block->SymbolicSampleSize() != process::HostBlock::kSample32) return errSampleSize;
  blockRun run(*block, resources, *processor, automationProcessor, programs.get(),
               hostCallObserver);
  run.Run(SampleRate());
  if (const size_t dropped = run.DroppedInputEvents()) {
    droppedInputEvents.fetch_add(dropped, std::memory_order_relaxed);
  }
  return {};
}

}  // namespace orvane::component
