// The abstract audio processor that a concrete effect implements. Optional
// abilities are separate classes (capabilities.h) that the runtime tests for.
#pragma once

#include <cstdint>
#include <memory>

#include "base/error.h"

namespace orvane::param {
class Registry;
}
namespace orvane::bus {
class Configuration;
}
namespace orvane::process {
class Context;
}

namespace orvane::plugin {

class Processor {
 public:
  virtual ~Processor() = default;

  // The same configuration for the life of the processor; may be null.
  virtual std::shared_ptr<bus::Configuration> GetBuses() = 0;
  // Reported to the host as unsigned.
  virtual int32_t GetLatencySamples() = 0;
  // The same registry for the life of the processor.
  virtual std::shared_ptr<param::Registry> GetParameters() = 0;
  // Reported to the host as unsigned.
  virtual int32_t GetTailSamples() = 0;
  // Called at component initialisation and again at every processing setup.
  virtual Error Initialize(double sampleRate, int32_t maxBlockSize) = 0;
  // Audio thread: processes one block or one segment of a block.
  virtual void ProcessAudio(process::Context& context) = 0;
  virtual Error SetActive(bool active) = 0;
};

}  // namespace orvane::plugin
