/*
 * Sizes a context's storage once, at construction, and then resets and refills that storage for
 * each block. Prepare does its work in two steps, the sample rate, change store and event queues
 * first and the channel lists second, so that a caller can run the first step alone and keep its
 * channels. Clearing the lists leaves their capacity in place. The factory functions differ only
 * in how much storage they ask for.
 */
#include "runtime/process/context.h"

#include <algorithm>
#include <utility>

#include "runtime/param/registry.h"

namespace orvane::process {

namespace {

constexpr size_t kSampleScratchCapacity = 32;
constexpr size_t kEventScratchCapacity = 64;

// The scratch length for a host's announced maximum: hosts have announced sizes up to 2^31 - 1
// frames, which would ask for gigabytes that are zero-filled at once.
size_t scratchFrames(int32_t maxBlockSize) {
  // 512 gives 512, 2^31 - 1 gives 1048576, and zero or a negative size gives 0. The sign test must
  // come before the cast, which would turn -1 into a huge length.
  return maxBlockSize > 0 ? std::min(static_cast<size_t>(maxBlockSize), kMaxScratchFrames) : 0;
}

}  // namespace

Context::Context(int32_t maxBlockSize, std::shared_ptr<param::Registry> params)
    : Context(maxBlockSize, std::move(params), scratchFrames(maxBlockSize),
              ChangeStore::CapacityFor(maxBlockSize)) {}

// The parentheses around the buffer lengths matter: they select the constructor that makes that
// many zeroed floats.
Context::Context(int32_t maxBlockSize, std::shared_ptr<param::Registry> params,
                 size_t scratchFrames, size_t changeCapacity)
    : maxBlockSize(maxBlockSize),
      workBuffer(scratchFrames),
      tempBuffer(scratchFrames),
      params(std::move(params)),
      changes(changeCapacity) {
  // Reserving leaves the lists empty but lets a processor append up to the capacity without
  // allocating.
  sampleIn.reserve(kSampleScratchCapacity);
  sampleOut.reserve(kSampleScratchCapacity);
  eventScratch.reserve(kEventScratchCapacity);
  dispatchScratch.reserve(kEventScratchCapacity);
}

Context::~Context() = default;

void Context::Prepare(double sampleRate) {
  PrepareKeepingChannels(sampleRate);
  ClearChannels();
}

void Context::ClearChannels() {
  Input.clear();
  Output.clear();
  // There are no bus views until NewMultiBusContext has attached them.
  if (Buses) Buses->ClearChannels();
}

// A count stored by an earlier SetNumSamples stays in force here, so NumSamples reports the old
// block's length until the caller sets the new one.
void Context::PrepareKeepingChannels(double sampleRate) {
  SampleRate = sampleRate;
  changes.Reset();
  eventBuffer.ClearAll();
}

// Only the first view of each list is looked at: an empty first input falls through to the outputs
// even when a later input has samples.
int32_t Context::channelSamples() const {
  if (!Input.empty() && !Input.front().empty()) return static_cast<int32_t>(Input.front().size());
  if (!Output.empty()) return static_cast<int32_t>(Output.front().size());
  return 0;
}

void Context::AddParameterChange(uint32_t id, double value, int32_t offset) {
  changes.Add(id, value, offset);
}

void Context::ApplyParameterChange(const ParameterChange& change) const {
  if (!params) return;
  if (param::Parameter* parameter = params->Get(change.ParamID)) {
    parameter->SetNormalized(change.Value);
  }
}

std::unique_ptr<Context> NewContext(int32_t maxBlockSize, std::shared_ptr<param::Registry> params) {
  return std::make_unique<Context>(maxBlockSize, std::move(params));
}

std::unique_ptr<Context> NewProvisionalContext(int32_t maxBlockSize,
                                               std::shared_ptr<param::Registry> params) {
  // The sizing constructor is private, so std::make_unique could not call it; friendship allows
  // the direct new. The work and temp spans are empty although MaxBlockSize reports the full size.
  return std::unique_ptr<Context>(
      new Context(maxBlockSize, std::move(params), 0, ChangeStore::CapacityFor(0)));
}

}  // namespace orvane::process
