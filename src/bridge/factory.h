// The module's one plug-in factory object, as the host sees it.
#pragma once

#include <atomic>

#include "vst3/factory.h"

namespace orvane::bridge {

// A plain structure laid out for the host: the interface (its table pointer) first.
struct PluginFactory {
  vst3::IPluginFactory face;
  // Changed by the host's addRef/release on any thread; the object is freed at 0.
  std::atomic<int32_t> refCount;
};

// The module's factory with one more reference, made afresh when none lives;
// null only when memory runs out.
vst3::IPluginFactory* GetPluginFactory() noexcept;

}  // namespace orvane::bridge
