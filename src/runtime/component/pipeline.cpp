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
  // A bus the host did not pass reads as {0, null} and stays unmapped.
  const size_t length = static_cast<size_t>(frames);
  for (size_t index = 0; index < views.size(); ++index) {
    process::BusBuffers& view = views[index];
    const int32_t channels = view.BusInfo.ChannelCount;
    const process::HostAudioBus hostBus = block.AudioBus(direction, static_cast<int32_t>(index));
    float* const* table = hostBus.Channels;
    if (channels != hostBus.ChannelCount || table == nullptr) continue;
    const size_t wanted = static_cast<size_t>(channels);
    if (list.capacity() - list.size() < wanted || view.Channels.capacity() < wanted) continue;
    bool complete = true;
    for (size_t channel = 0; channel < wanted; ++channel) complete &= table[channel] != nullptr;
    if (!complete || !view.BusInfo.LiveActive()) continue;
    for (size_t channel = 0; channel < wanted; ++channel) {
      const process::ChannelView samples(table[channel], length);
      list.push_back(samples);           // within the capacity checked above
      view.Channels.push_back(samples);  // the view was cleared for the block
    }
  }
}

// Whether the bus views of one direction and their channels in `list` are already what mapBuses
// would make of this block (the usual case: a host passes the same buffers block after block).
// Reads the host's buses as mapBuses does; writes nothing.
bool mappingHolds(process::HostBlock& block, bus::Direction direction,
                  const std::vector<process::BusBuffers>& views,
                  const std::vector<process::ChannelView>& list, int32_t frames) {
  const size_t length = static_cast<size_t>(frames);
  const process::ChannelView* listed = list.data();
  const process::ChannelView* const listEnd = listed + list.size();
  int32_t index = 0;
  for (const process::BusBuffers& view : views) {
    const int32_t channels = view.BusInfo.ChannelCount;
    const process::HostAudioBus hostBus = block.AudioBus(direction, index++);
    float* const* table = hostBus.Channels;
    const size_t mapped = view.Channels.size();
    if (channels != hostBus.ChannelCount || table == nullptr) {
      if (mapped != 0) return false;
      continue;
    }
    const size_t wanted = static_cast<size_t>(channels);
    // A bus left out for want of room, or with a missing channel, is remapped (it then stays
    // unmapped again); an inactive one holds only when it is unmapped.
    if (mapped != wanted || static_cast<size_t>(listEnd - listed) < wanted) {
      if (mapped != 0 || view.BusInfo.LiveActive()) return false;
      continue;
    }
    if (!view.BusInfo.LiveActive()) return false;
    const process::ChannelView* own = view.Channels.data();
    for (size_t channel = 0; channel < wanted; ++channel) {
      float* const samples = table[channel];
      if (samples == nullptr || own[channel].data() != samples || own[channel].size() != length ||
          listed[channel].data() != samples || listed[channel].size() != length) {
        return false;
      }
    }
    listed += wanted;
  }
  return listed == listEnd;
}

// The part [start, end) of `channel`, clipped to its length (empty when it ends at or before
// start).
process::ChannelView narrowed(process::ChannelView channel, size_t start, size_t end) {
  const size_t length = channel.size();
  if (length <= start) return channel.subspan(length);
  return channel.subspan(start, std::min(end, length) - start);
}

// `to` becomes a copy of `from`, as far as its capacity (sized at setup for every channel) goes.
void copyViews(const std::vector<process::ChannelView>& from,
               std::vector<process::ChannelView>& to) {
  to.clear();
  const size_t count = std::min(from.size(), to.capacity());
  to.insert(to.end(), from.begin(), from.begin() + static_cast<std::ptrdiff_t>(count));
}

// Each entry of `to` (a copy of `from`) narrowed to [start, end).
void narrowViews(const std::vector<process::ChannelView>& from,
                 std::vector<process::ChannelView>& to, size_t start, size_t end) {
  const size_t count = std::min(from.size(), to.size());
  for (size_t i = 0; i < count; ++i) to[i] = narrowed(from[i], start, end);
}

// Whether every view of `views` is at least `frames` long.
bool allAtLeast(const std::vector<process::ChannelView>& views, size_t frames) {
  for (const process::ChannelView& view : views) {
    if (view.size() < frames) return false;
  }
  return true;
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
    ctx_.PrepareKeepingChannels(sampleRate);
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
  // The context's lists while a block is processed segment by segment: the component's chunk
  // lists, filled with the block's channel views, are swapped in once for the block, and each
  // segment narrows their entries in place; no list is rebuilt per segment. The transport is
  // moved to a segment's first frame only when it plays (and set back only when it was moved).
  // Everything is given back when the segments are done, however they end.
  class segmentScope {
   public:
    explicit segmentScope(blockRun& run)
        : ctx_(run.ctx_),
          res_(run.res_),
          buses_(run.ctx_.Buses.get()),
          blockSamples_(run.ctx_.NumSamples()),
          blockTransport_(run.ctx_.Transport) {
      // The pipeline maps every channel with the block's length; anything shorter is clipped.
      const size_t frames = static_cast<size_t>(blockSamples_);
      whole_ = allAtLeast(ctx_.Input, frames) && allAtLeast(ctx_.Output, frames);
      if (buses_ != nullptr) {
        for (const auto* views : {&buses_->InputBuses, &buses_->OutputBuses}) {
          for (const process::BusBuffers& view : *views) {
            whole_ = whole_ && allAtLeast(view.Channels, frames);
          }
        }
      }
      copyViews(ctx_.Input, res_.chunkInput);
      copyViews(ctx_.Output, res_.chunkOutput);
      // Swapping vectors exchanges their buffers: no copy, no allocation.
      std::swap(ctx_.Input, res_.chunkInput);
      std::swap(ctx_.Output, res_.chunkOutput);
      if (buses_ != nullptr) {
        copyBusViews(buses_->InputBuses, res_.chunkInputBuses);
        copyBusViews(buses_->OutputBuses, res_.chunkOutputBuses);
        std::swap(buses_->InputBuses, res_.chunkInputBuses);
        std::swap(buses_->OutputBuses, res_.chunkOutputBuses);
      }
      if (whole_) whole_ = listTargets();
    }
    ~segmentScope() {
      if (moved_) ctx_.Transport = blockTransport_;
      if (buses_ != nullptr) {
        std::swap(buses_->InputBuses, res_.chunkInputBuses);
        std::swap(buses_->OutputBuses, res_.chunkOutputBuses);
      }
      std::swap(ctx_.Input, res_.chunkInput);
      std::swap(ctx_.Output, res_.chunkOutput);
      ctx_.SetNumSamples(blockSamples_);
    }
    segmentScope(const segmentScope&) = delete;
    segmentScope& operator=(const segmentScope&) = delete;

    // Readies the context for the segment [start, end): its channel views (the block's own
    // now sit in the component's chunk lists), sample count and transport.
    void Enter(int32_t start, int32_t end) {
      const size_t from = static_cast<size_t>(start);
      const size_t to = static_cast<size_t>(end);
      if (whole_) {
        for (const processResources::segmentTarget& target : res_.segmentTargets) {
          *target.view = process::ChannelView(target.blockStart + from, to - from);
        }
      } else {
        narrowViews(res_.chunkInput, ctx_.Input, from, to);
        narrowViews(res_.chunkOutput, ctx_.Output, from, to);
        if (buses_ != nullptr) {
          narrowBusViews(res_.chunkInputBuses, buses_->InputBuses, from, to);
          narrowBusViews(res_.chunkOutputBuses, buses_->OutputBuses, from, to);
        }
      }
      ctx_.SetNumSamples(end - start);
      if (moved_) {
        ctx_.Transport = blockTransport_;
        moved_ = false;
      }
      if (start > 0 && blockTransport_.IsPlaying) {
        adjustTransport(ctx_, start);
        moved_ = true;
      }
    }

   private:
    static void copyBusViews(const std::vector<process::BusBuffers>& from,
                             std::vector<process::BusBuffers>& to) {
      const size_t count = std::min(from.size(), to.size());
      for (size_t index = 0; index < count; ++index) {
        copyViews(from[index].Channels, to[index].Channels);
      }
    }
    static void narrowBusViews(const std::vector<process::BusBuffers>& from,
                               std::vector<process::BusBuffers>& to, size_t start, size_t end) {
      const size_t count = std::min(from.size(), to.size());
      for (size_t index = 0; index < count; ++index) {
        narrowViews(from[index].Channels, to[index].Channels, start, end);
      }
    }

    // Fills the segment targets from the swapped-in lists (the block's views now sit in the
    // component's chunk lists); false when they do not fit. The targets point into the lists'
    // buffers, which stay put for the block: a processor reads the lists it is given and never
    // resizes them (the audio thread allocates nothing).
    bool listTargets() {
      std::vector<processResources::segmentTarget>& targets = res_.segmentTargets;
      targets.clear();
      const auto add = [&targets](std::vector<process::ChannelView>& views,
                                  const std::vector<process::ChannelView>& block) {
        const size_t count = std::min(views.size(), block.size());
        if (targets.capacity() - targets.size() < count) return false;
        for (size_t i = 0; i < count; ++i) targets.push_back({&views[i], block[i].data()});
        return true;
      };
      bool fits = add(ctx_.Input, res_.chunkInput) && add(ctx_.Output, res_.chunkOutput);
      if (buses_ == nullptr) return fits;
      for (size_t index = 0;
           fits && index < buses_->InputBuses.size() && index < res_.chunkInputBuses.size();
           ++index) {
        fits = add(buses_->InputBuses[index].Channels, res_.chunkInputBuses[index].Channels);
      }
      for (size_t index = 0;
           fits && index < buses_->OutputBuses.size() && index < res_.chunkOutputBuses.size();
           ++index) {
        fits = add(buses_->OutputBuses[index].Channels, res_.chunkOutputBuses[index].Channels);
      }
      return fits;
    }

    // Moves the transport to the segment's first frame; every segment is adjusted from the
    // block's own transport. Bar position, cycle and clock stay as the host sent them.
    static void adjustTransport(process::Context& ctx, int32_t start) {
      process::TransportInfo& transport = ctx.Transport;
      transport.ProjectTimeSamples += start;
      if (transport.HasContinuousTime) transport.ContinuousTimeSamples += start;
      const double samplesPerBeat = transport.GetSamplesPerBeat(ctx.SampleRate);
      if (transport.HasMusicalTime && samplesPerBeat > 0) {
        transport.ProjectTimeMusic += start / samplesPerBeat;
      }
    }

    process::Context& ctx_;
    processResources& res_;
    process::MultiBusContext* const buses_;
    const int32_t blockSamples_;
    const process::TransportInfo blockTransport_;
    bool whole_ = false;  // every view covers the block, and segmentTargets lists them
    bool moved_ = false;
  };

  // The channel views of the block. The context still holds the last block's: they are kept
  // when the host's buses map to exactly the same views, and rebuilt otherwise.
  void mapAudioBuffers() {
    process::MultiBusContext* buses = ctx_.Buses.get();
    if (buses == nullptr) {
      ctx_.ClearChannels();
      return;
    }
    const int32_t frames = ctx_.NumSamples();
    if (mappingHolds(block_, bus::kInput, buses->InputBuses, ctx_.Input, frames) &&
        mappingHolds(block_, bus::kOutput, buses->OutputBuses, ctx_.Output, frames)) {
      return;
    }
    ctx_.ClearChannels();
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
    segmentScope segments(*this);
    if (programs_ != nullptr) programID_ = programs_->ParameterID();
    int32_t last = 0;
    size_t i = 0;
    while (i < changes.size()) {
      const int32_t at = changes[i].SampleOffset;
      const int32_t offset = std::min(at, frames);
      if (last < offset) {
        processChunk(segments, last, offset);
        last = offset;
      }
      size_t end = i;
      while (end < changes.size() && changes[end].SampleOffset == at) ++end;
      applyGroup(changes.subspan(i, end - i));
      i = end;
    }
    if (last < frames) processChunk(segments, last, frames);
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
      param::Parameter* parameter = findParameter(change.ParamID);
      if (parameter == nullptr) continue;
      parameter->SetNormalized(change.Value);
      if (automation_ != nullptr && std::isfinite(change.Value)) {
        automation_->AutomationParameterChanged(change.ParamID, std::clamp(change.Value, 0.0, 1.0));
      }
    }
  }

  bool isProgramChange(const process::ParameterChange& change) const {
    return programs_ != nullptr && change.ParamID == programID_;
  }

  // The parameter of `id`; automation mostly moves one parameter point after point, so the last
  // one found is asked first.
  param::Parameter* findParameter(uint32_t id) {
    if (lastFound_ != nullptr && id == lastFoundID_) return lastFound_;
    param::Parameter* parameter = res_.parameters.Find(id);
    if (parameter != nullptr) {
      lastFoundID_ = id;
      lastFound_ = parameter;
    }
    return parameter;
  }

  void processChunk(segmentScope& segments, int32_t start, int32_t end) {
    segments.Enter(start, end);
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
  // Set for blocks with changes: the program-change parameter's ID, and the parameter found
  // last.
  uint32_t programID_ = 0;
  uint32_t lastFoundID_ = 0;
  param::Parameter* lastFound_ = nullptr;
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
  if (hostCallObserver != nullptr) {  // the arguments cost three calls into the host's block
    traceHostCall("IAudioProcessor.process", block->NumSamples(), block->BusCount(bus::kInput),
                  block->BusCount(bus::kOutput));
  }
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
