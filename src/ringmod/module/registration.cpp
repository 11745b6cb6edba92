// Registers the Ring Modulator while the module loads, before the host can
// reach any exported function.
#include "base/panic_log.h"
#include "bridge/module_state.h"
#include "ringmod/module/register_at_load.h"

namespace {

// ModuleEntry then tells the host to drop the module.
void failed() {
  orvane::base::LogCurrentPanic("RegisterProduct");
  orvane::bridge::MarkStartupFailed();
}

const orvane::ringmod::RegisterAtLoad<failed> registerAtLoad;

}  // namespace
