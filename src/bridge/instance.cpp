#include "bridge/instance.h"

#include <cstring>
#include <memory>

#include "base/log.h"
#include "bridge/component.h"
#include "bridge/component_wrapper.h"
#include "bridge/fault_guard.h"
#include "runtime/component/component_impl.h"
#include "runtime/plugin/class_registry.h"
#include "runtime/programs/instance_component.h"

namespace orvane::bridge {
namespace {

// A new instance of class `cid` with a host object whose count is 1, or null.
Component* newInstance(const char* cid) {
  const plugin::ClassList* classes = plugin::Classes();
  if (classes == nullptr) return nullptr;
  plugin::ClassUID requested;
  std::memcpy(requested.data(), cid, requested.size());
  const plugin::FactoryClass* found = nullptr;
  for (const plugin::FactoryClass& entry : *classes) {
    if (entry.cid == requested) {
      found = &entry;
      break;
    }
  }
  if (found == nullptr) return nullptr;

  std::unique_ptr<component::componentImpl> impl = programs::NewInstanceComponent(*found->plugin);
  if (!impl) return nullptr;
  plugin::Processor* processorView = &impl->GetProcessor();

  auto wrapper = std::make_unique<componentWrapper>();
  if (auto* latency = dynamic_cast<plugin::LatencyChangeProcessor*>(processorView)) {
    componentWrapper* target = wrapper.get();
    latency->SetLatencyChangeNotifier([target] { target->notifyLatencyChanged(); });
  }
  impl->SetHostLink(wrapper.get());
  wrapper->component = std::move(impl);

  const InstanceHandle handle = registerComponent(wrapper.get());
  if (handle == 0) return nullptr;
  wrapper->id = handle;
  Component* object = createComponent(handle);
  if (object == nullptr) {
    unregisterComponent(handle);
    return nullptr;
  }
  wrapper->handle = object;
  // The table owns the wrapper from here on; ReleaseComponent frees it.
  wrapper.release();
  return object;
}

}  // namespace

vst3::tresult createInstance(const char* cid, const char* iid, void** obj) {
  if (obj == nullptr) return vst3::kInvalidArgument;
  *obj = nullptr;
  if (cid == nullptr || iid == nullptr) return vst3::kInvalidArgument;
  Component* object = recoverPanic("CreateInstance", static_cast<Component*>(nullptr),
                                   [&](Component*& made) { made = newInstance(cid); });
  if (object == nullptr) return vst3::kNoInterface;
  const vst3::tresult result = componentQueryInterface(object, iid, obj);
  // Drops the creation reference: the host keeps only the one queryInterface added. When the
  // instance does not offer `iid`, this ends it before the call returns.
  componentRelease(object);
  if (result != vst3::kResultOk) {
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  return vst3::kResultOk;
}

void ReleaseComponent(InstanceHandle handle) {
  if (handle == 0) return;
  std::unique_ptr<componentWrapper> wrapper(unregisterComponent(handle));
  if (!wrapper) return;
  recoverPanic("ReleaseComponent", 0, [&](int&) {
    if (Error err = wrapper->component->Terminate()) {
      base::WriteStderr("orvane: terminate component on final release: " + err.Message() + "\n");
    }
  });
  // Also after a fault in Terminate.
  wrapper->releaseComponentHandler();
}

}  // namespace orvane::bridge
