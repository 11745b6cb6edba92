// An editor's way to change parameters as the user does: edit gestures that set the value on
// the component and tell the host through the component's host link.
#pragma once

#include <cstdint>

#include "base/error.h"

namespace orvane::component {
class Component;
class componentImpl;
}  // namespace orvane::component

namespace orvane::editor {

// Holds the instance's component, which outlives every editor of the instance (a view keeps
// the instance alive). An empty value is valid; every operation on it fails with
// InvalidArgument, as does every operation on an id the processor does not have.
// User-interface thread.
class EditorParameters {
 public:
  EditorParameters() = default;
  explicit EditorParameters(component::Component* component) : component_(component) {}

  // Tells the host that a gesture on `id` begins; succeeds without a host handler.
  Error BeginEdit(uint32_t id) const;
  // Clamps `normalized` into [0, 1], sets it on the component and reports it to the host.
  // NaN or infinity: InvalidArgument. A component error is returned and the host hears nothing.
  Error PerformEdit(uint32_t id, double normalized) const;
  // Tells the host that the gesture on `id` ended; succeeds without a host handler.
  Error EndEdit(uint32_t id) const;

 private:
  // The runtime's own component when `id` names one of its processor's parameters, else null.
  component::componentImpl* lookup(uint32_t id) const;

  component::Component* component_ = nullptr;
};

}  // namespace orvane::editor
