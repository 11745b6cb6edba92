// The LV2 ports of one processor: a control input per host-visible parameter (the
// program-change parameter is not one: hosts apply presets instead), then one audio input port
// per channel of the input buses, then one audio output port per channel of the output buses.
// The data files and the running plug-in number the ports from the same layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/plugin/processor.h"

namespace orvane::lv2 {

struct ControlPort {
  uint32_t index = 0;
  std::string symbol;  // the parameter name in lower case, '_' between words
  std::string name;
  uint32_t parameterID = 0;
  double minimum = 0;  // plain values
  double maximum = 1;
  double defaultValue = 0;
  bool logarithmic = false;
  bool integer = false;  // a stepped parameter
};

struct AudioPort {
  uint32_t index = 0;
  std::string symbol;  // "in", "out", or "in_1", "out_2", ... with more than one channel
  std::string name;    // the bus name, with the channel number after it when there are more
  int32_t bus = 0;
  int32_t channel = 0;
};

struct PortLayout {
  std::vector<ControlPort> controls;
  std::vector<AudioPort> inputs;
  std::vector<AudioPort> outputs;

  uint32_t Count() const {
    return static_cast<uint32_t>(controls.size() + inputs.size() + outputs.size());
  }
  // The control port of `parameterID`, or null.
  const ControlPort* ControlFor(uint32_t parameterID) const;
};

// The layout of `processor` as it is made (before any program list joins its registry).
PortLayout DescribePorts(plugin::Processor& processor);

}  // namespace orvane::lv2
