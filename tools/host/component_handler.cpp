/*
 * Puts two C-style function tables in front of one object, so that a module can call it through
 * either interface. Each entry that needs the object finds it from the interface pointer with
 * of(). Edits, restarts and dirty notices become a Call passed to record(), which appends it to a
 * list under a mutex, tells the observer and returns the preset answer. Reference counts are kept
 * for inspection and never free the object.
 */
#include "component_handler.h"

#include "vst3/iids.h"

namespace orvane::host {

const vst3::IComponentHandlerVtbl ComponentHandler::kHandlerVtbl = {
    [](vst3::IComponentHandler* self, const vst3::TUID iid, void** obj) {
      return of(self)->queryInterface(iid, obj);
    },
    [](vst3::IComponentHandler* self) { return of(self)->addRef(); },
    [](vst3::IComponentHandler* self) { return of(self)->release(); },
    [](vst3::IComponentHandler* self, vst3::ParamID id) {
      ComponentHandler* handler = of(self);
      // The answer is read before record() runs, so an observer that changes the edit result
      // affects the next call and not this one.
      return handler->record({Kind::BeginEdit, id, 0, 0}, handler->editResult_.load());
    },
    [](vst3::IComponentHandler* self, vst3::ParamID id, vst3::ParamValue value) {
      ComponentHandler* handler = of(self);
      return handler->record({Kind::PerformEdit, id, value, 0}, handler->editResult_.load());
    },
    [](vst3::IComponentHandler* self, vst3::ParamID id) {
      ComponentHandler* handler = of(self);
      return handler->record({Kind::EndEdit, id, 0, 0}, handler->editResult_.load());
    },
    [](vst3::IComponentHandler* self, vst3::int32 flags) {
      return of(self)->record({Kind::RestartComponent, 0, 0, flags}, vst3::kResultOk);
    },
};

const vst3::IComponentHandler2Vtbl ComponentHandler::kHandler2Vtbl = {
    [](vst3::IComponentHandler2* self, const vst3::TUID iid, void** obj) {
      return of(self)->queryInterface(iid, obj);
    },
    [](vst3::IComponentHandler2* self) { return of(self)->addRef(); },
    [](vst3::IComponentHandler2* self) { return of(self)->release(); },
    [](vst3::IComponentHandler2* self, vst3::TBool state) {
      ComponentHandler* handler = of(self);
      return handler->record({Kind::SetDirty, 0, 0, state ? 1 : 0}, handler->dirtyResult_.load());
    },
    // Opening editors and group edits are not offered by this host.
    [](vst3::IComponentHandler2*, vst3::FIDString) { return vst3::kNotImplemented; },
    [](vst3::IComponentHandler2*) { return vst3::kNotImplemented; },
    [](vst3::IComponentHandler2*) { return vst3::kNotImplemented; },
};

ComponentHandler::ComponentHandler(bool offersHandler2)
    : handler_{{&kHandlerVtbl}, this},
      handler2_{{&kHandler2Vtbl}, this},
      offersHandler2_(offersHandler2) {}

ComponentHandler* ComponentHandler::of(vst3::IComponentHandler* face) {
  // The cast holds because iface is the first member of HandlerFace and shares its address;
  // putting self in front of it would break this.
  return reinterpret_cast<HandlerFace*>(face)->self;
}

ComponentHandler* ComponentHandler::of(vst3::IComponentHandler2* face) {
  return reinterpret_cast<Handler2Face*>(face)->self;
}

std::vector<ComponentHandler::Call> ComponentHandler::Calls() const {
  std::lock_guard lock(mu_);
  return calls_;
}

void ComponentHandler::ClearCalls() {
  std::lock_guard lock(mu_);
  calls_.clear();
}

vst3::tresult ComponentHandler::queryInterface(const char* iid, void** obj) {
  if (obj == nullptr) return vst3::kInvalidArgument;
  *obj = nullptr;
  // FUnknown yields the first face whichever face was asked, so a module comparing FUnknown
  // pointers sees one object.
  if (vst3::IidEqual(iid, vst3::kIID_FUnknown) ||
      vst3::IidEqual(iid, vst3::kIID_IComponentHandler)) {
    *obj = &handler_.iface;
  } else if (offersHandler2_ && vst3::IidEqual(iid, vst3::kIID_IComponentHandler2)) {
    *obj = &handler2_.iface;
  } else {
    return vst3::kNoInterface;
  }
  addRef();
  return vst3::kResultOk;
}

uint32_t ComponentHandler::addRef() { return static_cast<uint32_t>(references_.fetch_add(1) + 1); }

// Nothing is destroyed at zero. A release from 0 leaves -1 in the counter, which the caller sees
// as 4294967295.
uint32_t ComponentHandler::release() {
  releases_.fetch_add(1);
  return static_cast<uint32_t>(references_.fetch_sub(1) - 1);
}

vst3::tresult ComponentHandler::record(const Call& call, vst3::tresult result) {
  {
    std::lock_guard lock(mu_);
    calls_.push_back(call);
  }
  // The lock is dropped by now because the observer may call Calls() or set off another record(),
  // and the mutex is not recursive.
  if (observer_) observer_(call);
  return result;
}

}  // namespace orvane::host
