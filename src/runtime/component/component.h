// The abstract component of one plug-in instance: the host boundary forwards every VST3 call of
// the audio component, the audio processor and the edit controller to it. It speaks runtime
// types only; the host's C structures stop at the host boundary.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "runtime/bus/arrangement.h"
#include "runtime/component/host_link.h"
#include "runtime/component/records.h"
#include "runtime/process/host_block.h"

namespace orvane::component {

class Component {
 public:
  virtual ~Component() = default;

  // Sets the live state of a bus; fails before initialisation.
  virtual Error ActivateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) = 0;
  // Succeeds for kSample32 only.
  virtual Error CanProcessSampleSize(int32_t symbolicSampleSize) = 0;
  // Not reached from the host boundary (views are made on another path); the result is an
  // opaque view object.
  virtual Result<void*> CreateView(std::string_view name) = 0;
  // The speaker arrangement of the index-th audio bus of that direction.
  virtual Result<bus::SpeakerArrangement> GetBusArrangement(int32_t direction, int32_t index) = 0;
  // 0 for an unknown media type or direction.
  virtual int32_t GetBusCount(int32_t mediaType, int32_t direction) = 0;
  virtual Result<std::optional<BusInfo>> GetBusInfo(int32_t mediaType, int32_t direction,
                                                    int32_t index) = 0;
  // Not reached from the host boundary, which answers that query itself.
  virtual std::array<uint8_t, 16> GetControllerClassID() = 0;
  virtual uint32_t GetLatencySamples() = 0;
  // The current normalised value; 0 for an unknown ID.
  virtual double GetParamNormalized(uint32_t id) = 0;
  virtual Result<std::string> GetParamStringByValue(uint32_t id, double normalized) = 0;
  // The normalised value for a typed text.
  virtual Result<double> GetParamValueByString(uint32_t id, std::string_view text) = 0;
  virtual int32_t GetParameterCount() = 0;
  virtual Result<std::optional<ParameterInfo>> GetParameterInfo(int32_t index) = 0;
  // Not reached from the host boundary; the two arguments are the host's opaque records.
  virtual Error GetRoutingInfo(void* inInfo, void* outInfo) = 0;
  // The component state record.
  virtual Result<std::vector<uint8_t>> GetState() = 0;
  virtual uint32_t GetTailSamples() = 0;
  // `context` is the host's context object, opaque to the runtime.
  virtual Error Initialize(void* context) = 0;
  // The plain value of `normalized`; `normalized` unchanged for an unknown ID.
  virtual double NormalizedParamToPlain(uint32_t id, double normalized) = 0;
  // The normalised value of `plain`; `plain` unchanged for an unknown ID.
  virtual double PlainParamToNormalized(uint32_t id, double plain) = 0;
  // Audio thread: one block, seen through the host boundary's view of the host's process data,
  // which lives for this call only; null fails.
  virtual Error Process(process::HostBlock* block) = 0;
  virtual Error SetActive(bool state) = 0;
  // Succeeds only for exactly the current arrangements; the buses never change.
  virtual Error SetBusArrangements(std::span<const bus::SpeakerArrangement> inputs,
                                   std::span<const bus::SpeakerArrangement> outputs) = 0;
  // Not reached from the host boundary, which keeps the handler itself; opaque handler.
  virtual Error SetComponentHandler(void* handler) = 0;
  // Not reached from the host boundary, which routes the controller's call to SetState.
  virtual Error SetComponentState(std::span<const uint8_t> state) = 0;
  virtual Error SetIOMode(int32_t mode) = 0;
  virtual Error SetParamNormalized(uint32_t id, double normalized) = 0;
  virtual Error SetProcessing(bool state) = 0;
  // Restores a record made by GetState.
  virtual Error SetState(std::span<const uint8_t> state) = 0;
  // Null fails ("setup processing: nil process setup").
  virtual Error SetupProcessing(const ProcessSetup* setup) = 0;
  virtual Error Terminate() = 0;

  // The way back to the host for notifications; may be null. Not owned: the host boundary keeps
  // it alive for as long as the component lives.
  virtual void SetHostLink(HostLink* link) = 0;
};

}  // namespace orvane::component
