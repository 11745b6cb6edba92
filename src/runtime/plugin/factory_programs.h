// Factory programs (presets) that a processor may offer: the list it describes
// and the optional capability through which the runtime applies one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::plugin {

struct FactoryProgramList {
  // Program list ID; must not be negative.
  int32_t ID = 0;
  // Name of the list and of its unit; must not be empty.
  std::string Name;
  // ID of the program-change parameter that the runtime adds to the registry.
  uint32_t ParameterID = 0;
  // Program names, none empty; the position is the program index.
  std::vector<std::string> Names;
  // Program selected at start: a valid position in Names.
  int32_t DefaultIndex = 0;
};

class FactoryProgramProvider {
 public:
  virtual ~FactoryProgramProvider() = default;
  // Sets the processor's parameters to the values of program `index`. Runs on
  // the audio thread while processing is on, else on the controller thread.
  virtual void ApplyFactoryProgram(int32_t index) = 0;
  virtual FactoryProgramList FactoryPrograms() = 0;
};

}  // namespace orvane::plugin
