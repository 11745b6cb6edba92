/*
 * Carries an editor's parameter gestures to the component and on to the host. Each of the three
 * edit calls first resolves its ID through lookup, so an unknown ID fails before a value is set or
 * the host is notified.
 */
#include "runtime/editor/editor_parameters.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/error_code.h"
#include "runtime/component/component_impl.h"
#include "runtime/param/registry.h"

namespace orvane::editor {

component::componentImpl* EditorParameters::lookup(uint32_t id) const {
  // A null component_ fails here too, as dynamic_cast of null gives null.
  auto* impl = dynamic_cast<component::componentImpl*>(component_);
  if (impl == nullptr) return nullptr;
  const std::shared_ptr<param::Registry> registry = impl->GetProcessor().GetParameters();
  if (!registry || registry->Get(id) == nullptr) return nullptr;
  return impl;
}

Error EditorParameters::BeginEdit(uint32_t id) const {
  component::componentImpl* impl = lookup(id);
  if (impl == nullptr) return InvalidArgument;
  // Without a host link the call still succeeds; there is just nobody to notify.
  if (component::HostLink* link = impl->GetHostLink()) link->NotifyParamBeginEdit(id);
  return {};
}

Error EditorParameters::PerformEdit(uint32_t id, double normalized) const {
  component::componentImpl* impl = lookup(id);
  if (impl == nullptr || !std::isfinite(normalized)) return InvalidArgument;
  // Finite values outside the range are accepted: 1.5 is set and reported as 1.0.
  const double value = std::clamp(normalized, 0.0, 1.0);
  // A failed set returns here, so the host gets no notification for it.
  if (Error err = impl->SetParamNormalized(id, value)) return err;
  // The value is set before the host hears of it, so a host that reads it back sees it.
  if (component::HostLink* link = impl->GetHostLink()) link->NotifyParamPerformEdit(id, value);
  return {};
}

Error EditorParameters::EndEdit(uint32_t id) const {
  component::componentImpl* impl = lookup(id);
  if (impl == nullptr) return InvalidArgument;
  if (component::HostLink* link = impl->GetHostLink()) link->NotifyParamEndEdit(id);
  return {};
}

}  // namespace orvane::editor
