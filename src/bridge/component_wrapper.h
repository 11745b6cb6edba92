// The runtime-side record of one plug-in instance: its component, its handle
// and the host's component handler, through which notifications reach the host.
#pragma once

#include <memory>
#include <shared_mutex>

#include "base/error.h"
#include "bridge/instance_table.h"
#include "runtime/component/component.h"
#include "runtime/component/host_link.h"
#include "vst3/edit_controller.h"

namespace orvane::bridge {

struct Component;

struct componentWrapper final : component::HostLink {
  std::unique_ptr<component::Component> component;
  Component* handle = nullptr;  // the instance's host object
  InstanceHandle id = 0;

  // Keeps one reference on `handler` (null drops the stored one).
  void setComponentHandler(vst3::IComponentHandler* handler);
  // Drops the stored handler; run when the instance ends.
  void releaseComponentHandler();
  // The stored handler with one extra reference that the caller owns, or null.
  vst3::IComponentHandler* retainComponentHandler();

  // Any thread; dropped without a trace when the host has set no handler.
  void notifyParamBeginEdit(uint32_t id);
  void notifyParamPerformEdit(uint32_t id, double value);
  void notifyParamEndEdit(uint32_t id);
  void notifyLatencyChanged();
  // NotImplemented unless the host marked its project as modified.
  Error markEditorDirty();

  void NotifyLatencyChanged() override { notifyLatencyChanged(); }
  void NotifyParamBeginEdit(uint32_t id) override { notifyParamBeginEdit(id); }
  void NotifyParamPerformEdit(uint32_t id, double normalized) override {
    notifyParamPerformEdit(id, normalized);
  }
  void NotifyParamEndEdit(uint32_t id) override { notifyParamEndEdit(id); }
  Error MarkDirty() override { return markEditorDirty(); }

 private:
  // Guards only reading and replacing the pointer; no host method but addRef
  // runs while it is held.
  std::shared_mutex handlerMu;
  vst3::IComponentHandler* componentHandler = nullptr;
};

}  // namespace orvane::bridge
