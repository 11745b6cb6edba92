// The runtime's own component: one per plug-in instance, wrapping the instance's processor. The
// same object serves the host as audio component, audio processor and edit controller, so the
// controller calls work directly on the processor's parameter registry.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "runtime/bus/configuration.h"
#include "runtime/component/component.h"
#include "runtime/component/program_list.h"
#include "runtime/component/resource_slot.h"
#include "runtime/plugin/capabilities.h"
#include "runtime/plugin/processor.h"
#include "runtime/state/manager.h"

namespace orvane::param {
class Registry;
}

namespace orvane::component {

// The block size a component assumes until the host announces one.
inline constexpr int32_t kDefaultMaxBlockSize = 8192;
// The sample rate a processor is initialised with before the host gives one.
inline constexpr double kProvisionalSampleRate = 48000;

class componentImpl final : public Component {
 public:
  // Use newComponent.
  explicit componentImpl(std::unique_ptr<plugin::Processor> processor);
  ~componentImpl() override;
  componentImpl(const componentImpl&) = delete;
  componentImpl& operator=(const componentImpl&) = delete;

  Error ActivateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) override;
  Error CanProcessSampleSize(int32_t symbolicSampleSize) override;
  Result<void*> CreateView(std::string_view name) override;
  Result<bus::SpeakerArrangement> GetBusArrangement(int32_t direction, int32_t index) override;
  int32_t GetBusCount(int32_t mediaType, int32_t direction) override;
  Result<std::optional<BusInfo>> GetBusInfo(int32_t mediaType, int32_t direction,
                                            int32_t index) override;
  std::array<uint8_t, 16> GetControllerClassID() override;
  uint32_t GetLatencySamples() override;
  double GetParamNormalized(uint32_t id) override;
  Result<std::string> GetParamStringByValue(uint32_t id, double normalized) override;
  Result<double> GetParamValueByString(uint32_t id, std::string_view text) override;
  int32_t GetParameterCount() override;
  Result<std::optional<ParameterInfo>> GetParameterInfo(int32_t index) override;
  Error GetRoutingInfo(void* inInfo, void* outInfo) override;
  Result<std::vector<uint8_t>> GetState() override;
  uint32_t GetTailSamples() override;
  Error Initialize(void* context) override;
  double NormalizedParamToPlain(uint32_t id, double normalized) override;
  double PlainParamToNormalized(uint32_t id, double plain) override;
  // Audio thread, no lock, no allocation (see pipeline.cpp).
  Error Process(process::HostBlock* block) override;
  Error SetActive(bool state) override;
  Error SetBusArrangements(std::span<const bus::SpeakerArrangement> inputs,
                           std::span<const bus::SpeakerArrangement> outputs) override;
  Error SetComponentHandler(void* handler) override;
  Error SetComponentState(std::span<const uint8_t> state) override;
  Error SetIOMode(int32_t mode) override;
  Error SetParamNormalized(uint32_t id, double normalized) override;
  Error SetProcessing(bool state) override;
  Error SetState(std::span<const uint8_t> state) override;
  Error SetupProcessing(const ProcessSetup* setup) override;
  Error Terminate() override;
  void SetHostLink(HostLink* link) override;

  // The wrapped processor, for the host boundary's capability tests.
  plugin::Processor& GetProcessor() const { return *processor; }
  // The processor's parameter registry; may be null.
  const std::shared_ptr<param::Registry>& Parameters() const { return registry; }
  HostLink* GetHostLink() const { return hostLink; }
  // Attaches the instance's factory-program list; done once at instance creation, before any
  // host call reaches the component.
  void SetPrograms(std::unique_ptr<ProgramList> list);
  ProgramList* Programs() const { return programs.get(); }

  // Any thread: whether the host has switched processing on.
  bool Processing() const { return processing.load(std::memory_order_acquire); }
  // Any thread: the sample rate the host gave last, 0 before any.
  double SampleRate() const;
  // The largest block the host announced; kDefaultMaxBlockSize until it did.
  int32_t MaxBlockSize() const;
  // Setup side: the processing context in use; replaced at every processing setup.
  process::Context& CurrentContext();
  // Any thread: the host's input events left out so far because a block had no room for them.
  uint64_t DroppedInputEvents() const { return droppedInputEvents.load(std::memory_order_relaxed); }

 private:
  void traceHostCall(std::string_view method, int64_t i0 = 0, int64_t i1 = 0, int64_t i2 = 0,
                     double f = 0) const;
  // Under mu, off the audio thread: logs the dropped input events the first time there are
  // any; once per instance.
  void reportDroppedInputEvents();
  // The cached bus configuration, or the processor's before initialisation; may be null.
  std::shared_ptr<bus::Configuration> busConfiguration() const;
  void cacheBusConfig();
  // A state manager for the processor's registry, with the processor's custom block when it
  // keeps one.
  Result<state::Manager> stateManager() const;

  const std::unique_ptr<plugin::Processor> processor;
  plugin::HostCallObserver* const hostCallObserver;
  // The processor as an automation listener, or null; found once here, so that a block does not
  // pay for the cast.
  plugin::AutomationParameterProcessor* const automationProcessor;
  const std::shared_ptr<param::Registry> registry;
  std::unique_ptr<ProgramList> programs;
  HostLink* hostLink = nullptr;

  // Serialises Initialize, SetActive, SetupProcessing and Terminate; the audio path never takes
  // it.
  mutable std::mutex mu;
  // The processing context and work lists of the last setup (setup side under mu).
  resourceSlot processCtx;
  // Set once, under mu, at initialisation or the first setup; bus calls read it from any
  // thread. Acquire/release, so that a reader that finds the pointer sees the configuration;
  // the configuration lives as long as busConfigOwner, which is never reset.
  std::atomic<bus::Configuration*> busConfig{nullptr};
  std::shared_ptr<bus::Configuration> busConfigOwner;
  // Bit pattern of the last sample rate from the host. Written by SetupProcessing, read by the
  // audio thread per block; relaxed, because it is a self-contained value that orders nothing.
  std::atomic<uint64_t> sampleRateBits{0};
  // Written by SetProcessing, read by the audio thread per block. Release/acquire, so that a
  // block that sees processing on also sees what SetProcessing did before (the selection word).
  std::atomic<bool> processing{false};
  // Set by SetActive(false), taken by the next block, which then empties the context's parameter
  // changes and event queues before it starts. Release/acquire, so that the block also sees what
  // the deactivation did before.
  std::atomic<bool> clearListsBeforeNextBlock{false};
  // Input events the audio thread left out for want of room. Added to by the audio thread, read
  // by the setup side to report them; relaxed, because it is a count that orders nothing.
  std::atomic<uint64_t> droppedInputEvents{0};
  bool droppedInputEventsReported = false;      // under mu
  int32_t maxBlockSize = kDefaultMaxBlockSize;  // under mu
  bool active = false;                          // under mu
  bool terminated = false;                      // under mu
};

// A component for `processor`; null when there is no processor.
std::unique_ptr<componentImpl> newComponent(std::unique_ptr<plugin::Processor> processor);

}  // namespace orvane::component
