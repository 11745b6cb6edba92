/*
 * Forwards calls into the function tables of host objects, testing the object, its table and the
 * slot before each jump. The handler functions take no reference on the handler they are given, so
 * the caller must keep it alive for the whole call. The dirty request has to ask for a second
 * interface first, and gives back the reference that query yields through funknown_release.
 */
#include "bridge/component_handler.h"

#include "vst3/iids.h"

namespace orvane::bridge {

vst3::tresult componentHandler_beginEdit(vst3::IComponentHandler* handler, vst3::ParamID id) {
  if (handler == nullptr || handler->lpVtbl == nullptr || handler->lpVtbl->beginEdit == nullptr) {
    return vst3::kResultFalse;
  }
  return handler->lpVtbl->beginEdit(handler, id);
}

vst3::tresult componentHandler_performEdit(vst3::IComponentHandler* handler, vst3::ParamID id,
                                           vst3::ParamValue value) {
  if (handler == nullptr || handler->lpVtbl == nullptr || handler->lpVtbl->performEdit == nullptr) {
    return vst3::kResultFalse;
  }
  return handler->lpVtbl->performEdit(handler, id, value);
}

vst3::tresult componentHandler_endEdit(vst3::IComponentHandler* handler, vst3::ParamID id) {
  if (handler == nullptr || handler->lpVtbl == nullptr || handler->lpVtbl->endEdit == nullptr) {
    return vst3::kResultFalse;
  }
  return handler->lpVtbl->endEdit(handler, id);
}

void componentHandler_latencyChanged(vst3::IComponentHandler* handler) {
  if (handler == nullptr || handler->lpVtbl == nullptr ||
      handler->lpVtbl->restartComponent == nullptr) {
    return;
  }
  handler->lpVtbl->restartComponent(handler, vst3::kLatencyChanged);
}

vst3::tresult componentHandler_setDirty(vst3::IComponentHandler* handler) {
  if (handler == nullptr || handler->lpVtbl == nullptr ||
      handler->lpVtbl->queryInterface == nullptr) {
    return vst3::kNotImplemented;
  }
  void* answer = nullptr;
  // On success the query hands over a counted reference, which the release below returns. The test
  // of `answer` covers a host that reports kResultOk yet leaves the pointer null.
  if (handler->lpVtbl->queryInterface(handler, vst3::kIID_IComponentHandler2.data(), &answer) !=
          vst3::kResultOk ||
      answer == nullptr) {
    return vst3::kNotImplemented;
  }
  auto* handler2 = static_cast<vst3::IComponentHandler2*>(answer);
  vst3::tresult result = vst3::kNotImplemented;
  if (handler2->lpVtbl != nullptr && handler2->lpVtbl->setDirty != nullptr) {
    result = handler2->lpVtbl->setDirty(handler2, 1);
  }
  // Reached whether or not the setDirty slot exists; skipping it would leave the host object with
  // one reference too many.
  funknown_release(reinterpret_cast<vst3::FUnknown*>(handler2));
  return result;
}

void funknown_addRef(vst3::FUnknown* object) {
  if (object != nullptr && object->lpVtbl != nullptr && object->lpVtbl->addRef != nullptr) {
    object->lpVtbl->addRef(object);
  }
}

void funknown_release(vst3::FUnknown* object) {
  if (object != nullptr && object->lpVtbl != nullptr && object->lpVtbl->release != nullptr) {
    object->lpVtbl->release(object);
  }
}

}  // namespace orvane::bridge
