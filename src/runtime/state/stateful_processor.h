// The optional ability of a processor to keep data of its own in the component state, in a
// block after the parameter values. The runtime tests for it when it saves or loads a state.
#pragma once

#include "base/error.h"
#include "runtime/state/reader.h"
#include "runtime/state/writer.h"

namespace orvane::plugin {

class StatefulProcessor {
 public:
  virtual ~StatefulProcessor() = default;
  // Writes the processor's block; an error fails the whole save.
  virtual Error SaveCustomState(state::Writer& writer) = 0;
  // Reads the block back. `reader` ends at the end of the block; bytes left unread are
  // skipped. An error fails the whole load, and no parameter value changes.
  virtual Error LoadCustomState(state::Reader& reader) = 0;
};

}  // namespace orvane::plugin
