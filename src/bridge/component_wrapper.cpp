/*
 * Keeps a counted pointer to the host's handler and delivers edit, latency and dirty notifications
 * through it. The pointer is replaced under the exclusive lock; a notification takes its own
 * reference under the shared lock, then calls the host with no lock held and releases. A host may
 * therefore set another handler from inside a notification without deadlock, and the old one stays
 * alive until that call returns.
 */
#include "bridge/component_wrapper.h"

#include <mutex>

#include "bridge/component_handler.h"
#include "base/error_code.h"

namespace orvane::bridge {
namespace {

vst3::FUnknown* unknown(vst3::IComponentHandler* handler) {
  return reinterpret_cast<vst3::FUnknown*>(handler);
}

}  // namespace

void componentWrapper::setComponentHandler(vst3::IComponentHandler* handler) {
  // Counting the new handler before releasing the former matters when both are the same object:
  // with one reference left, its count goes 1, 2, 1 instead of touching 0.
  funknown_addRef(unknown(handler));
  vst3::IComponentHandler* former = nullptr;
  {
    std::unique_lock lock(handlerMu);
    former = componentHandler;
    componentHandler = handler;
  }
  funknown_release(unknown(former));
}

void componentWrapper::releaseComponentHandler() {
  vst3::IComponentHandler* former = nullptr;
  {
    std::unique_lock lock(handlerMu);
    former = componentHandler;
    componentHandler = nullptr;
  }
  // Released outside the lock, since a final release can run host code. A second call finds null
  // and releases nothing.
  funknown_release(unknown(former));
}

vst3::IComponentHandler* componentWrapper::retainComponentHandler() {
  std::shared_lock lock(handlerMu);
  // The reference is taken under the lock, so a concurrent replacement cannot
  // release the handler between the read and its use.
  funknown_addRef(unknown(componentHandler));
  return componentHandler;
}

void componentWrapper::notifyParamBeginEdit(uint32_t id) {
  vst3::IComponentHandler* handler = retainComponentHandler();
  if (handler == nullptr) return;
  componentHandler_beginEdit(handler, id);
  funknown_release(unknown(handler));
}

void componentWrapper::notifyParamPerformEdit(uint32_t id, double value) {
  vst3::IComponentHandler* handler = retainComponentHandler();
  if (handler == nullptr) return;
  componentHandler_performEdit(handler, id, value);
  funknown_release(unknown(handler));
}

void componentWrapper::notifyParamEndEdit(uint32_t id) {
  vst3::IComponentHandler* handler = retainComponentHandler();
  if (handler == nullptr) return;
  componentHandler_endEdit(handler, id);
  funknown_release(unknown(handler));
}

void componentWrapper::notifyLatencyChanged() {
  vst3::IComponentHandler* handler = retainComponentHandler();
  if (handler == nullptr) return;
  componentHandler_latencyChanged(handler);
  funknown_release(unknown(handler));
}

Error componentWrapper::markEditorDirty() {
  vst3::IComponentHandler* handler = retainComponentHandler();
  if (handler == nullptr) return NotImplemented;
  const vst3::tresult result = componentHandler_setDirty(handler);
  funknown_release(unknown(handler));
  // A plain kResultFalse from the host also becomes NotImplemented; only kResultOk counts as
  // marked.
  if (result != vst3::kResultOk) return NotImplemented;
  return {};
}

}  // namespace orvane::bridge
