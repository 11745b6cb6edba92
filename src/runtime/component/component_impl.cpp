/*
 * Carries out the host's calls on one plug-in instance by passing them to the processor, its
 * parameter registry and its bus configuration. Initialize starts the processor at a provisional
 * sample rate and caches the buses; SetupProcessing repeats this with the host's values and
 * publishes processing resources built for the new block size. Optional processor features are
 * found by dynamic_cast and skipped when absent. A mutex serialises initialisation, setup,
 * activation and termination, while the sample rate, the processing flag, the cached bus pointer
 * and the program selection are atomics that can be read without it.
 */
#include "runtime/component/component_impl.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "base/format.h"
#include "base/log.h"
#include "runtime/bus/arrangement.h"
#include "runtime/component/errors.h"
#include "runtime/param/parameter.h"
#include "runtime/param/registry.h"
#include "runtime/process/context.h"
#include "runtime/state/reader.h"
#include "runtime/state/stateful_processor.h"
#include "runtime/state/writer.h"

namespace orvane::component {

namespace {

inline constexpr Sentinel errNilProcessSetup{"setup processing: nil process setup"};
inline constexpr Sentinel errNoProcessor{"component has no processor"};
inline constexpr Sentinel errNoRegistry{"processor has no parameter registry"};

// Looks for an optional interface on the processor. Null means that the processor does not
// implement it, and callers then leave the feature out.
template <class Capability>
Capability* capability(plugin::Processor& processor) {
  return dynamic_cast<Capability*>(&processor);
}

int64_t flag(bool value) { return value ? 1 : 0; }

Error busNotFound(int32_t mediaType, int32_t direction, int32_t index) {
  return Errorf("%w: mediaType=%d, direction=%d, index=%d", bus::ErrBusNotFound, mediaType,
                direction, index);
}

// Whether `proposed` lists exactly the arrangements of the audio buses of `direction`.
bool isCurrentArrangement(const bus::Configuration* config, bus::Direction direction,
                          std::span<const bus::SpeakerArrangement> proposed) {
  // A missing configuration counts as zero buses, so only an empty proposal matches it.
  const int32_t count = config ? config->GetBusCount(bus::kAudio, direction) : 0;
  // Comparing sizes first lets the loop index `proposed` by bus number without running past its
  // end.
  if (proposed.size() != static_cast<size_t>(count)) return false;
  for (int32_t index = 0; index < count; ++index) {
    // Not null here: the index is below the count taken from the same list and direction.
    const bus::Info* info = config->FindBus(bus::kAudio, direction, index);
    // A 2-channel bus, for example, matches only 0x3; a proposal of 0x80000 (mono) is refused.
    if (proposed[static_cast<size_t>(index)] != bus::busArrangement(info->ChannelCount)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// The initialisers read `this->processor` because the parameter of the same name has been moved
// from and is null by then. Members are initialised in declaration order, so the processor must
// stay declared before the members that use it. The two capability pointers do not own anything;
// they point into the processor and live no longer than it does.
componentImpl::componentImpl(std::unique_ptr<plugin::Processor> processor)
    : processor(std::move(processor)),
      hostCallObserver(capability<plugin::HostCallObserver>(*this->processor)),
      automationProcessor(capability<plugin::AutomationParameterProcessor>(*this->processor)),
      registry(this->processor->GetParameters()),
      processCtx(newInitialResources(kDefaultMaxBlockSize, registry)) {}

componentImpl::~componentImpl() = default;

// Refuses a missing processor here, because the constructor dereferences it at once.
std::unique_ptr<componentImpl> newComponent(std::unique_ptr<plugin::Processor> processor) {
  if (!processor) return nullptr;
  return std::make_unique<componentImpl>(std::move(processor));
}

void componentImpl::traceHostCall(std::string_view method, int64_t i0, int64_t i1, int64_t i2,
                                  double f) const {
  // Tracing costs one null test when the processor does not implement HostCallObserver.
  if (hostCallObserver == nullptr) return;
  hostCallObserver->ObserveHostCall(plugin::HostCall{method, {i0, i1, i2}, f});
}

void componentImpl::SetHostLink(HostLink* link) { hostLink = link; }

// Takes ownership of the list. Without one `programs` is null, which is why the methods below test
// it before use.
void componentImpl::SetPrograms(std::unique_ptr<ProgramList> list) { programs = std::move(list); }

double componentImpl::SampleRate() const {
  // The rate is kept as the double's 64-bit pattern in an atomic integer, so a reader gets a whole
  // value without the mutex. Relaxed order is enough because no other data is published with it.
  return std::bit_cast<double>(sampleRateBits.load(std::memory_order_relaxed));
}

int32_t componentImpl::MaxBlockSize() const {
  std::lock_guard lock(mu);
  return maxBlockSize;
}

process::Context& componentImpl::CurrentContext() {
  std::lock_guard lock(mu);
  return *processCtx.Current().context;
}

// ---- Lifecycle ----

Error componentImpl::Initialize(void* /*context*/) {
  traceHostCall("IComponent.initialize");
  std::lock_guard lock(mu);
  // The host's sample rate arrives only with SetupProcessing, which initialises the processor
  // again. An Error tests true when it holds a failure, so a failing processor leaves the buses
  // uncached.
  if (Error err = processor->Initialize(kProvisionalSampleRate, maxBlockSize)) return err;
  cacheBusConfig();
  return {};
}

void componentImpl::cacheBusConfig() {
  // Keeps the first configuration obtained, so activation changes made through the cache and later
  // bus queries concern the same object. Callers hold the mutex. If the processor returned null,
  // the next call asks again.
  if (busConfigOwner) return;
  busConfigOwner = processor->GetBuses();
  // Published after the owner is set: a thread that acquires a non-null pointer here can also read
  // busConfigOwner.
  busConfig.store(busConfigOwner.get(), std::memory_order_release);
}

// Called by SetActive and Terminate with the mutex held, which keeps the output to stderr out of
// the audio block. The number printed is the total up to that moment, and once a report is made
// the flag silences later calls.
void componentImpl::reportDroppedInputEvents() {
  const uint64_t dropped = droppedInputEvents.load(std::memory_order_relaxed);
  if (dropped == 0 || droppedInputEventsReported) return;
  droppedInputEventsReported = true;
  base::WriteStderr(base::Format(
      "orvane: %d input events dropped: more in one block than the %d the processing setup has "
      "room for\n",
      static_cast<int64_t>(dropped),
      static_cast<int64_t>(processCtx.Current().blockEvents.capacity())));
}

Error componentImpl::Terminate() {
  traceHostCall("IComponent.terminate");
  auto* terminating = capability<plugin::TerminatingProcessor>(*processor);
  std::lock_guard lock(mu);
  reportDroppedInputEvents();
  // A processor with nothing to terminate succeeds, and so does a repeated call, which does not
  // reach the processor again. `terminated` is set only after success, so a failed termination can
  // be tried once more.
  if (terminating == nullptr || terminated) return {};
  if (Error err = terminating->Terminate()) return err;
  terminated = true;
  return {};
}

std::array<uint8_t, 16> componentImpl::GetControllerClassID() {
  traceHostCall("IComponent.getControllerClassId");
  return {};
}

Error componentImpl::SetIOMode(int32_t mode) {
  // Any mode is accepted; it is traced and otherwise has no effect.
  traceHostCall("IComponent.setIoMode", mode);
  return {};
}

Error componentImpl::SetActive(bool state) {
  traceHostCall("IComponent.setActive", flag(state));
  std::lock_guard lock(mu);
  reportDroppedInputEvents();
  // Recorded before the processor is asked, so it holds the state the host requested even when the
  // processor returns an error.
  active = state;
  // The lists are the audio thread's: a host may deactivate while a block runs on another
  // thread, so the next block empties them before it starts.
  if (!state) clearListsBeforeNextBlock.store(true, std::memory_order_release);
  return processor->SetActive(state);
}

Error componentImpl::CanProcessSampleSize(int32_t symbolicSampleSize) {
  traceHostCall("IAudioProcessor.canProcessSampleSize", symbolicSampleSize);
  if (symbolicSampleSize == kSample32) return {};
  return Errorf("symbolic sample size %d: %w", symbolicSampleSize, ErrNotImplemented);
}

uint32_t componentImpl::GetLatencySamples() {
  traceHostCall("IAudioProcessor.getLatencySamples");
  return static_cast<uint32_t>(processor->GetLatencySamples());
}

uint32_t componentImpl::GetTailSamples() {
  traceHostCall("IAudioProcessor.getTailSamples");
  return static_cast<uint32_t>(processor->GetTailSamples());
}

Error componentImpl::SetupProcessing(const ProcessSetup* setup) {
  // Must come before the trace, which already reads the setup's fields.
  if (setup == nullptr) return errNilProcessSetup;
  std::lock_guard lock(mu);
  traceHostCall("IAudioProcessor.setupProcessing", setup->MaxSamplesPerBlock, setup->ProcessMode,
                setup->SymbolicSampleSize, setup->SampleRate);
  // Stored before the processor is initialised, so SampleRate() already gives the new rate during
  // that call.
  sampleRateBits.store(std::bit_cast<uint64_t>(setup->SampleRate), std::memory_order_relaxed);
  // A size of zero or less keeps the previous one: after a setup with 512, a setup with 0 still
  // initialises the processor and builds the resources for 512.
  if (setup->MaxSamplesPerBlock > 0) maxBlockSize = setup->MaxSamplesPerBlock;

  // A failure returns before Publish, so the earlier processing resources stay current.
  if (Error err = processor->Initialize(setup->SampleRate, maxBlockSize)) {
    return Errorf("setup processing: initialize processor: %w", err);
  }
  // Has no effect if Initialize has cached the buses already. Otherwise it has to run before the
  // next statement, which hands busConfigOwner to the new resources.
  cacheBusConfig();
  // The new resources are built completely as the argument, before Publish is entered to make them
  // current.
  processCtx.Publish(
      newSetupResources(maxBlockSize, registry, busConfigOwner,
                        capability<plugin::OutputEventCapacityProvider>(*processor)));
  return {};
}

Error componentImpl::SetProcessing(bool state) {
  traceHostCall("IAudioProcessor.setProcessing", flag(state));
  // The processor is told first; if it refuses, the processing flag and the selection word stay as
  // they were.
  if (auto* stateful = capability<plugin::ProcessingStateProcessor>(*processor)) {
    if (Error err = stateful->SetProcessing(state)) return err;
  }
  // Bit 31 of the selection word is up whenever the processing flag is: raised before the flag,
  // lowered after it, so a selection made meanwhile is at worst left pending for the next block.
  if (programs && state) {
    // One atomic operation sets the bit and leaves the others alone, so a pending 0x00000005
    // becomes 0x80000005. A separate load and store could overwrite a selection made by another
    // thread in between.
    programs->Selection().fetch_or(kSelectionProcessingBit, std::memory_order_seq_cst);
  }
  processing.store(state, std::memory_order_release);
  if (programs && !state) {
    programs->Selection().fetch_and(kSelectionPendingMask, std::memory_order_seq_cst);
  }
  return {};
}

// ---- Buses ----

std::shared_ptr<bus::Configuration> componentImpl::busConfiguration() const {
  // Once the acquire load gives a non-null pointer, cacheBusConfig no longer writes
  // busConfigOwner, so it can be copied without the mutex. Before that the processor is asked
  // directly: bus queries then work before initialisation, but the result is not cached.
  if (busConfig.load(std::memory_order_acquire) != nullptr) return busConfigOwner;
  return processor->GetBuses();
}

int32_t componentImpl::GetBusCount(int32_t mediaType, int32_t direction) {
  traceHostCall("IComponent.getBusCount", mediaType, direction);
  // Holding the shared pointer keeps the configuration alive for the length of the call, even when
  // it came straight from the processor.
  const std::shared_ptr<bus::Configuration> config = busConfiguration();
  if (!config) return 0;
  return config->GetBusCount(static_cast<bus::MediaType>(mediaType),
                             static_cast<bus::Direction>(direction));
}

Result<std::optional<BusInfo>> componentImpl::GetBusInfo(int32_t mediaType, int32_t direction,
                                                         int32_t index) {
  traceHostCall("IComponent.getBusInfo", mediaType, direction, index);
  const std::shared_ptr<bus::Configuration> config = busConfiguration();
  const bus::Info* info = config ? config->FindBus(static_cast<bus::MediaType>(mediaType),
                                                   static_cast<bus::Direction>(direction), index)
                                 : nullptr;
  if (info == nullptr) return {std::nullopt, busNotFound(mediaType, direction, index)};
  // The flag reports the state at creation, not the live one: a bus made by NewInfo still shows
  // kDefaultActive after the host has switched it off.
  return {BusInfo{
              .MediaType = info->MediaType,
              .Direction = info->Direction,
              .ChannelCount = info->ChannelCount,
              .Name = info->Name,
              .BusType = info->BusType,
              .Flags = info->DefaultActive() ? kDefaultActive : 0,
          },
          {}};
}

Error componentImpl::ActivateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) {
  // The three integer slots are taken by the bus's address, so the state travels in the double
  // slot as 1.0 or 0.0.
  traceHostCall("IComponent.activateBus", mediaType, direction, index, state ? 1.0 : 0.0);
  bus::Configuration* config = busConfig.load(std::memory_order_acquire);
  // Unlike the bus queries, this does not fall back to asking the processor, so activation fails
  // until Initialize or SetupProcessing has cached the buses.
  if (config == nullptr) return bus::ErrBusNotFound;
  return config->SetBusActive(static_cast<bus::MediaType>(mediaType),
                              static_cast<bus::Direction>(direction), index, state);
}

Result<bus::SpeakerArrangement> componentImpl::GetBusArrangement(int32_t direction, int32_t index) {
  traceHostCall("IAudioProcessor.getBusArrangement", direction, index);
  const std::shared_ptr<bus::Configuration> config = busConfiguration();
  const bus::Info* info =
      config ? config->FindBus(bus::kAudio, static_cast<bus::Direction>(direction), index)
             : nullptr;
  if (info == nullptr) return {0, busNotFound(bus::kAudio, direction, index)};
  // Computed from the channel count on each call: 6 channels give 0x3F, and 3 channels, which have
  // no named layout, give the three lowest bits, 0x7.
  return {bus::busArrangement(info->ChannelCount), {}};
}

Error componentImpl::SetBusArrangements(std::span<const bus::SpeakerArrangement> inputs,
                                        std::span<const bus::SpeakerArrangement> outputs) {
  traceHostCall("IAudioProcessor.setBusArrangements", static_cast<int64_t>(inputs.size()),
                static_cast<int64_t>(outputs.size()));
  const std::shared_ptr<bus::Configuration> config = busConfiguration();
  // Both directions must match in full. Nothing is stored on success, so the call only confirms
  // the layout the component already has.
  if (!isCurrentArrangement(config.get(), bus::kInput, inputs) ||
      !isCurrentArrangement(config.get(), bus::kOutput, outputs)) {
    return ErrInvalidArgument;
  }
  return {};
}

// ---- Controller-side parameters ----

int32_t componentImpl::GetParameterCount() {
  traceHostCall("IEditController.getParameterCount");
  // Without a registry the component acts as one with no parameters: the count is 0 and lookups by
  // index or ID find nothing.
  return registry ? registry->Count() : 0;
}

Result<std::optional<ParameterInfo>> componentImpl::GetParameterInfo(int32_t index) {
  traceHostCall("IEditController.getParameterInfo", index);
  // The index is a position in the registry, while the other parameter calls look up by ID.
  const param::Parameter* parameter = registry ? registry->GetByIndex(index) : nullptr;
  if (parameter == nullptr) return {std::nullopt, ErrInvalidArgument};
  return {ParameterInfo{
              .ID = parameter->ID(),
              .Title = parameter->Name(),
              .ShortTitle = parameter->ShortName(),
              .Units = parameter->Unit(),
              .StepCount = parameter->StepCount(),
              .DefaultValue = parameter->DefaultValue(),
              .UnitID = parameter->UnitID(),
              .Flags = static_cast<int32_t>(parameter->Flags()),
          },
          {}};
}

Result<std::string> componentImpl::GetParamStringByValue(uint32_t id, double normalized) {
  // The two zeros fill the unused integer slots so that the value lands in the double slot.
  traceHostCall("IEditController.getParamStringByValue", id, 0, 0, normalized);
  const param::Parameter* parameter = registry ? registry->Get(id) : nullptr;
  if (parameter == nullptr) return {{}, ErrInvalidArgument};
  return {parameter->FormatValue(normalized), {}};
}

Result<double> componentImpl::GetParamValueByString(uint32_t id, std::string_view text) {
  traceHostCall("IEditController.getParamValueByString", id);
  const param::Parameter* parameter = registry ? registry->Get(id) : nullptr;
  if (parameter == nullptr) return {0, ErrInvalidArgument};
  // The parser's result goes back unchanged, including any error it holds.
  return parameter->ParseValue(text);
}

double componentImpl::NormalizedParamToPlain(uint32_t id, double normalized) {
  traceHostCall("IEditController.normalizedParamToPlain", id, 0, 0, normalized);
  const param::Parameter* parameter = registry ? registry->Get(id) : nullptr;
  return parameter ? parameter->Denormalize(normalized) : normalized;
}

double componentImpl::PlainParamToNormalized(uint32_t id, double plain) {
  traceHostCall("IEditController.plainParamToNormalized", id, 0, 0, plain);
  const param::Parameter* parameter = registry ? registry->Get(id) : nullptr;
  return parameter ? parameter->Normalize(plain) : plain;
}

double componentImpl::GetParamNormalized(uint32_t id) {
  const param::Parameter* parameter = registry ? registry->Get(id) : nullptr;
  const double value = parameter ? parameter->GetNormalized() : 0;
  // Traced after the lookup, unlike the neighbouring calls, so that the record can carry the value
  // being returned.
  traceHostCall("IEditController.getParamNormalized", id, 0, 0, value);
  return value;
}

Error componentImpl::SetParamNormalized(uint32_t id, double normalized) {
  traceHostCall("IEditController.setParamNormalized", id, 0, 0, normalized);
  // The program parameter leaves here, before the registry lookup, so the range handling and the
  // listener call below do not apply to it.
  if (programs && id == programs->ParameterID()) {
    return programs->SelectFromController(normalized);
  }
  param::Parameter* parameter = registry ? registry->Get(id) : nullptr;
  if (parameter == nullptr) return ErrInvalidArgument;
  // NaN and infinities are ignored with success and the parameter keeps its value. The test has to
  // precede the clamp, which would pass a NaN on.
  if (!std::isfinite(normalized)) return {};
  // For example, 1.2 becomes 1.0 and -0.1 becomes 0.0; the parameter and the listener both get the
  // clamped value.
  const double value = std::clamp(normalized, 0.0, 1.0);
  parameter->SetNormalized(value);
  // Told after the store, so a listener that reads the parameter back finds the new value.
  if (auto* listener = capability<plugin::ControllerParameterProcessor>(*processor)) {
    listener->ControllerParameterChanged(id, value);
  }
  return {};
}

// ---- State ----

Result<state::Manager> componentImpl::stateManager() const {
  // On failure the manager over null only fills the result's value slot; callers must test the
  // error before using it.
  if (!processor) return {state::Manager(nullptr), errNoProcessor};
  if (!registry) return {state::Manager(nullptr), errNoRegistry};
  state::Manager manager(registry.get());
  // The callbacks capture a plain pointer into the processor. It stays valid because GetState and
  // SetState drop the manager before they return, while the component still owns the processor.
  if (auto* stateful = capability<plugin::StatefulProcessor>(*processor)) {
    manager.SetCustomSave(
        [stateful](state::Writer& writer) { return stateful->SaveCustomState(writer); });
    manager.SetCustomLoad(
        [stateful](state::Reader& reader) { return stateful->LoadCustomState(reader); });
  }
  return {std::move(manager), {}};
}

Result<std::vector<uint8_t>> componentImpl::GetState() {
  traceHostCall("IComponent.getState");
  auto [manager, err] = stateManager();
  if (err) return {{}, Errorf("get component state: %w", err)};
  state::BufferWriter out;
  // A failed save returns only the error, so a partly written record does not reach the host.
  if (Error saveErr = manager.Save(out)) {
    return {{}, Errorf("get component state: %w", saveErr)};
  }
  return {out.Take(), {}};
}

Error componentImpl::SetState(std::span<const uint8_t> state) {
  traceHostCall("IComponent.setState", static_cast<int64_t>(state.size()));
  auto [manager, err] = stateManager();
  if (err) return Errorf("set component state: %w", err);
  state::ByteReader in(state);
  // A failed load returns here and leaves a pending program selection in place.
  if (Error loadErr = manager.Load(in)) return Errorf("set component state: %w", loadErr);
  // A program chosen before the load must not override the loaded values: drop the pending
  // selection, keep bit 31 (processing on). Sequentially consistent like the other changes of
  // the word, so it is ordered with SetProcessing's and the audio thread's operations on it.
  if (programs) programs->Selection().fetch_and(kSelectionProcessingBit, std::memory_order_seq_cst);
  return {};
}

// ---- Not offered here ----

Result<void*> componentImpl::CreateView(std::string_view /*name*/) {
  // The four calls in this section give ErrNotImplemented without being traced and without
  // changing any state.
  return {nullptr, ErrNotImplemented};
}

Error componentImpl::GetRoutingInfo(void* /*inInfo*/, void* /*outInfo*/) {
  return ErrNotImplemented;
}

Error componentImpl::SetComponentHandler(void* /*handler*/) { return ErrNotImplemented; }

Error componentImpl::SetComponentState(std::span<const uint8_t> /*state*/) {
  return ErrNotImplemented;
}

}  // namespace orvane::component
