#include "runtime/plugin/class_registry.h"

#include <atomic>
#include <mutex>

namespace orvane::plugin {
namespace {

// Published values are immutable and never freed while the module is loaded,
// so readers can use a pointer without a lock or a reference count.
struct Published {
  // Written by registration (rare, under `mutex`); read by any host thread.
  // Release/acquire makes the pointed-to value visible before the pointer.
  std::atomic<const ClassList*> classes{nullptr};
  std::atomic<const FactoryInfo*> factoryInfo{nullptr};
  std::mutex mutex;  // orders writers and guards `retired`
  std::vector<std::unique_ptr<const ClassList>> retiredClasses;
  std::vector<std::unique_ptr<const FactoryInfo>> retiredInfos;
};

Published& published() {
  static Published instance;
  return instance;
}

const FactoryInfo& defaultFactoryInfo() {
  static const FactoryInfo info{"Orvane", "https://orvane.example", "support@orvane.example"};
  return info;
}

}  // namespace

void SetFactoryInfo(FactoryInfo info) {
  Published& state = published();
  std::lock_guard lock(state.mutex);
  state.retiredInfos.push_back(std::make_unique<const FactoryInfo>(std::move(info)));
  state.factoryInfo.store(state.retiredInfos.back().get(), std::memory_order_release);
}

const FactoryInfo& CurrentFactoryInfo() {
  const FactoryInfo* info = published().factoryInfo.load(std::memory_order_acquire);
  return info ? *info : defaultFactoryInfo();
}

Error RegisterClasses(std::span<const std::shared_ptr<const Plugin>> plugins) {
  if (plugins.empty()) return NewError("register classes: at least one plugin is required");
  auto list = std::make_unique<ClassList>();
  list->reserve(plugins.size());
  for (size_t i = 0; i < plugins.size(); ++i) {
    const auto& plugin = plugins[i];
    if (!plugin) return Errorf("register class %d: plugin is nil", i);
    const Info info = plugin->GetInfo();
    if (Error err = info.ValidateUID()) return Errorf("register class %d: %w", i, err);
    const ClassUID cid = info.UID();
    for (const FactoryClass& earlier : *list) {
      if (earlier.cid == cid) {
        return Errorf("register class %d: duplicate class ID for %q", i, info.ID);
      }
    }
    list->push_back(FactoryClass{plugin, cid, info.Name, info.Vendor, info.Version, info.Category});
  }
  Published& state = published();
  std::lock_guard lock(state.mutex);
  state.retiredClasses.push_back(std::move(list));
  state.classes.store(state.retiredClasses.back().get(), std::memory_order_release);
  return {};
}

const ClassList* Classes() { return published().classes.load(std::memory_order_acquire); }

}  // namespace orvane::plugin
