// The module's three exported functions: its whole contract with the host.
#include "bridge/factory.h"
#include "bridge/module_state.h"

#define ORVANE_EXPORT extern "C" __attribute__((visibility("default")))

// The handle is not used; the module needs nothing from the host at entry.
ORVANE_EXPORT bool ModuleEntry(void*) { return !orvane::bridge::StartupFailed(); }

// Live factories and instances are left alone: the host may still hold them.
ORVANE_EXPORT bool ModuleExit() { return true; }

ORVANE_EXPORT orvane::vst3::IPluginFactory* GetPluginFactory() {
  return orvane::bridge::GetPluginFactory();
}
