#include "bridge/factory.h"

#include <cstring>
#include <new>

#include "bridge/class_info.h"
#include "bridge/fault_guard.h"
#include "bridge/instance.h"
#include "bridge/text_fields.h"
#include "runtime/plugin/class_registry.h"
#include "vst3/iids.h"

namespace orvane::bridge {
namespace {

// The factory that GetPluginFactory hands out while it lives. Written by
// GetPluginFactory and by the final release; read by GetPluginFactory.
// Acquire/release so a reader sees the object fully built.
std::atomic<PluginFactory*> globalFactory{nullptr};

PluginFactory* fromFace(vst3::IPluginFactory3* self) {
  return reinterpret_cast<PluginFactory*>(self);
}

vst3::tresult factory_queryInterface(vst3::IPluginFactory3* self, const char* iid, void** obj) {
  if (obj == nullptr) return vst3::kInvalidArgument;
  if (self == nullptr || iid == nullptr) {
    *obj = nullptr;
    return vst3::kInvalidArgument;
  }
  if (vst3::IidEqual(iid, vst3::kIID_FUnknown) || vst3::IidEqual(iid, vst3::kIID_IPluginFactory) ||
      vst3::IidEqual(iid, vst3::kIID_IPluginFactory2) ||
      vst3::IidEqual(iid, vst3::kIID_IPluginFactory3)) {
    fromFace(self)->refCount.fetch_add(1, std::memory_order_relaxed);
    *obj = self;
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::uint32 factory_addRef(vst3::IPluginFactory3* self) {
  if (self == nullptr) return 0;
  return static_cast<vst3::uint32>(
      fromFace(self)->refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

vst3::uint32 factory_release(vst3::IPluginFactory3* self) {
  if (self == nullptr) return 0;
  PluginFactory* factory = fromFace(self);
  // acq_rel: the last release must see every other owner's work before freeing.
  const int32_t count = factory->refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) {
    PluginFactory* expected = factory;
    globalFactory.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    if (vst3::FUnknown* context =
            factory->hostContext.exchange(nullptr, std::memory_order_acq_rel)) {
      context->lpVtbl->release(context);
    }
    delete factory;
  }
  return static_cast<vst3::uint32>(count < 0 ? 0 : count);
}

vst3::tresult factory_getFactoryInfo(vst3::IPluginFactory3*, vst3::PFactoryInfo* info) {
  if (info == nullptr) return vst3::kInvalidArgument;
  return recoverPanic("GetFactoryInfo", vst3::kResultOk, [&](vst3::tresult&) {
    const plugin::FactoryInfo& source = plugin::CurrentFactoryInfo();
    copyStringToChar8(info->vendor, sizeof info->vendor, source.Vendor);
    copyStringToChar8(info->url, sizeof info->url, source.URL);
    copyStringToChar8(info->email, sizeof info->email, source.Email);
    info->flags = vst3::PFactoryInfo::kUnicode;
  });
}

vst3::int32 factory_countClasses(vst3::IPluginFactory3*) {
  return recoverPanic("CountClasses", vst3::int32{0}, [](vst3::int32& count) {
    const plugin::ClassList* classes = plugin::Classes();
    count = classes ? static_cast<vst3::int32>(classes->size()) : 0;
  });
}

// The class-description slots share one shape: a null record is refused, the record is zeroed,
// and an index outside the class list leaves it zero and answers kResultFalse.
template <class Record, void (*fill)(const plugin::FactoryClass&, Record&)>
vst3::tresult classInfo(const char* operation, vst3::int32 index, Record* info) {
  if (info == nullptr) return vst3::kInvalidArgument;
  return recoverPanicResult(operation, [&] {
    std::memset(info, 0, sizeof *info);
    const plugin::ClassList* classes = plugin::Classes();
    if (classes == nullptr || index < 0 || static_cast<size_t>(index) >= classes->size()) {
      return vst3::kResultFalse;
    }
    fill((*classes)[static_cast<size_t>(index)], *info);
    return vst3::kResultOk;
  });
}

vst3::tresult factory_getClassInfo(vst3::IPluginFactory3*, vst3::int32 index,
                                   vst3::PClassInfo* info) {
  return classInfo<vst3::PClassInfo, fillClassInfo>("GetClassInfo", index, info);
}

vst3::tresult factory_getClassInfo2(vst3::IPluginFactory3*, vst3::int32 index,
                                    vst3::PClassInfo2* info) {
  return classInfo<vst3::PClassInfo2, fillClassInfo2>("GetClassInfo2", index, info);
}

vst3::tresult factory_getClassInfoUnicode(vst3::IPluginFactory3*, vst3::int32 index,
                                          vst3::PClassInfoW* info) {
  return classInfo<vst3::PClassInfoW, fillClassInfoW>("GetClassInfoUnicode", index, info);
}

// Keeps the host's context (on Linux it may offer the run loop) for later use: the factory holds
// one reference to it until another context replaces it or the factory is freed. Null forgets it.
vst3::tresult factory_setHostContext(vst3::IPluginFactory3* self, vst3::FUnknown* context) {
  if (self == nullptr) return vst3::kInvalidArgument;
  if (context != nullptr) context->lpVtbl->addRef(context);
  // acq_rel: the factory's final release must see the reference this call took.
  vst3::FUnknown* previous =
      fromFace(self)->hostContext.exchange(context, std::memory_order_acq_rel);
  if (previous != nullptr) previous->lpVtbl->release(previous);
  return vst3::kResultOk;
}

vst3::tresult factory_createInstance(vst3::IPluginFactory3*, vst3::FIDString cid,
                                     vst3::FIDString iid, void** obj) {
  return createInstance(cid, iid, obj);
}

constexpr vst3::IPluginFactory3Vtbl kFactoryVtbl = {
    factory_queryInterface, factory_addRef,        factory_release,
    factory_getFactoryInfo, factory_countClasses,  factory_getClassInfo,
    factory_createInstance, factory_getClassInfo2, factory_getClassInfoUnicode,
    factory_setHostContext,
};

// The host sees the factory through any of the three interfaces; the tables agree slot by slot.
vst3::IPluginFactory* hostFace(PluginFactory* factory) {
  return reinterpret_cast<vst3::IPluginFactory*>(&factory->face);
}

}  // namespace

vst3::IPluginFactory* GetPluginFactory() noexcept {
  if (PluginFactory* existing = globalFactory.load(std::memory_order_acquire)) {
    existing->refCount.fetch_add(1, std::memory_order_relaxed);
    return hostFace(existing);
  }
  auto* created = new (std::nothrow) PluginFactory{{&kFactoryVtbl}, {1}, {nullptr}};
  if (created == nullptr) return nullptr;
  PluginFactory* expected = nullptr;
  if (!globalFactory.compare_exchange_strong(expected, created, std::memory_order_acq_rel)) {
    // Another thread made one first: share it.
    delete created;
    expected->refCount.fetch_add(1, std::memory_order_relaxed);
    return hostFace(expected);
  }
  return hostFace(created);
}

}  // namespace orvane::bridge
