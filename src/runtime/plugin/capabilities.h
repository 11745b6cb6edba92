// Optional abilities of a processor. The runtime tests for each one where it
// is needed (a dynamic type test) and skips the step when it is absent.
#pragma once

#include <cstdint>
#include <functional>

#include "base/error.h"
#include "runtime/plugin/host_call.h"

namespace orvane::plugin {

class AutomationParameterProcessor {
 public:
  virtual ~AutomationParameterProcessor() = default;
  // Audio thread: once for every host automation point, after it was applied.
  virtual void AutomationParameterChanged(uint32_t id, double value) = 0;
};

class ControllerParameterProcessor {
 public:
  virtual ~ControllerParameterProcessor() = default;
  // After the controller side stored a value with setParamNormalized.
  virtual void ControllerParameterChanged(uint32_t id, double value) = 0;
};

class LatencyChangeProcessor {
 public:
  virtual ~LatencyChangeProcessor() = default;
  // `notify` asks the host to read the latency again.
  virtual void SetLatencyChangeNotifier(std::function<void()> notify) = 0;
};

struct MIDIControllerTarget {
  uint32_t id = 0;
  bool found = false;
};

class MIDIControllerMapper {
 public:
  virtual ~MIDIControllerMapper() = default;
  virtual MIDIControllerTarget MIDIControllerAssignment(int32_t busIndex, int16_t channel,
                                                        int16_t controller) = 0;
};

class OutputEventCapacityProvider {
 public:
  virtual ~OutputEventCapacityProvider() = default;
  virtual int32_t OutputEventCapacity(int32_t maxBlockSize) = 0;
};

class ProcessingStateProcessor {
 public:
  virtual ~ProcessingStateProcessor() = default;
  // Called before the runtime changes its processing flag.
  virtual Error SetProcessing(bool state) = 0;
};

class TerminatingProcessor {
 public:
  virtual ~TerminatingProcessor() = default;
  virtual Error Terminate() = 0;
};

class HostCallObserver {
 public:
  virtual ~HostCallObserver() = default;
  virtual void ObserveHostCall(const HostCall& call) = 0;
};

}  // namespace orvane::plugin
