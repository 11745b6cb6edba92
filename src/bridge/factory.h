// The module's one plug-in factory object, as the host sees it.
#pragma once

#include <atomic>

#include "vst3/factory.h"

namespace orvane::bridge {

// A plain structure laid out for the host: the interface (its table pointer) first. One table
// serves IPluginFactory, IPluginFactory2 and IPluginFactory3, as each extends the one before.
struct PluginFactory {
  vst3::IPluginFactory3 face;
  // Changed by the host's addRef/release on any thread; the object is freed at 0.
  std::atomic<int32_t> refCount;
  // The context the host passed to setHostContext, with one reference the factory owns. Swapped
  // by setHostContext on any thread; the factory releases the last one when it is freed.
  std::atomic<vst3::FUnknown*> hostContext;
};

// The module's factory with one more reference, made afresh when none lives;
// null only when memory runs out.
vst3::IPluginFactory* GetPluginFactory() noexcept;

}  // namespace orvane::bridge
