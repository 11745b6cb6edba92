// Registers the Ring Modulator while the module loads, before the host can
// reach any exported function.
#include <exception>
#include <string>

#include "bridge/fault_guard.h"
#include "bridge/module_state.h"
#include "ringmod/product.h"

namespace {

struct RegisterAtLoad {
  RegisterAtLoad() {
    try {
      orvane::ringmod::RingModulatorProduct().MustRegister();
    } catch (...) {
      // A broken class table must not take the host down while it scans: the
      // failure is logged and ModuleEntry tells the host to drop the module.
      orvane::bridge::logCurrentPanic("RegisterProduct");
      orvane::bridge::MarkStartupFailed();
    }
  }
};

const RegisterAtLoad registerAtLoad;

}  // namespace
