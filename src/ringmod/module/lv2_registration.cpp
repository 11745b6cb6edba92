// Registers the Ring Modulator while the LV2 library loads, before the host can ask for a
// descriptor.
#include "base/panic_log.h"
#include "lv2/descriptors.h"
#include "ringmod/module/register_at_load.h"

namespace {

void failed() {
  orvane::base::LogCurrentPanic("RegisterProduct");
  orvane::lv2::MarkStartupFailed();
}

const orvane::ringmod::RegisterAtLoad<failed> registerAtLoad;

}  // namespace
