// Registers the Ring Modulator while the LV2 library loads, before the host can ask for a
// descriptor.
#include "lv2/descriptors.h"
#include "lv2/fault_guard.h"
#include "ringmod/product.h"

namespace {

struct RegisterAtLoad {
  RegisterAtLoad() {
    try {
      orvane::ringmod::RingModulatorProduct().MustRegister();
    } catch (...) {
      // A broken class table must not take the host down while it scans: the failure is
      // logged and the library offers no plug-in.
      orvane::lv2::logCurrentPanic("RegisterProduct");
      orvane::lv2::MarkStartupFailed();
    }
  }
};

const RegisterAtLoad registerAtLoad;

}  // namespace
