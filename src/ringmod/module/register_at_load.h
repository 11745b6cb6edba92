// Registers the Ring Modulator while a module's library loads, before its host can reach any
// exported function. A broken class table must not take the host down while it scans: the
// format's boundary logs the failure and offers no plug-in (`Failed` runs inside the handler).
#pragma once

#include "ringmod/product.h"

namespace orvane::ringmod {

template <void (*Failed)()>
struct RegisterAtLoad {
  RegisterAtLoad() {
    try {
      RingModulatorProduct().MustRegister();
    } catch (...) {
      Failed();
    }
  }
};

}  // namespace orvane::ringmod
