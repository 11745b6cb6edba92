// The validating builder of a bus configuration, and the ready-made stereo one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "runtime/bus/configuration.h"

namespace orvane::bus {

class Builder {
 public:
  // The configuration under construction; starts with no buses.
  Configuration config;
  // Errors collected by builder operations; Validate reports them before anything else.
  std::vector<Error> errors;

  // Append a main bus, active by default, to the buses of that kind; return this builder.
  Builder& WithAudioInput(std::string name, int32_t channels);
  Builder& WithAudioOutput(std::string name, int32_t channels);
  Builder& WithEventInput(std::string name, int32_t channels);
  Builder& WithEventOutput(std::string name, int32_t channels);

  // The collected errors as "builder errors: ..." (all of them joined), else the
  // configuration's own check (Configuration::Validate).
  Error Validate() const;
  // The configuration with the validation result; the configuration is returned either way.
  Result<Configuration> Build() const;
  // The configuration; a validation error is a programming error and raises a fault.
  Configuration MustBuild() const;
};

Builder NewBuilder();

// Audio input "Stereo In" and audio output "Stereo Out", 2 channels each, main and active.
Configuration Stereo();

}  // namespace orvane::bus
