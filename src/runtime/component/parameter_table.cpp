/*
 * Copies the registry's parameters into an array ordered by ID, which lookups search by bisection
 * before turning to the registry itself.
 */
#include "runtime/component/parameter_table.h"

#include <algorithm>
#include <utility>

#include "runtime/param/parameter.h"
#include "runtime/param/registry.h"

namespace orvane::component {

parameterTable::parameterTable(std::shared_ptr<param::Registry> registry)
    : registry_(std::move(registry)) {
  if (!registry_) return;
  for (param::Parameter* parameter : registry_->All()) {
    entries_.push_back(entry{parameter->ID(), parameter});
  }
  // The binary search in Find depends on this order.
  std::sort(entries_.begin(), entries_.end(),
            [](const entry& a, const entry& b) { return a.id < b.id; });
}

param::Parameter* parameterTable::Find(uint32_t id) const {
  const auto found =
      std::lower_bound(entries_.begin(), entries_.end(), id,
                       [](const entry& e, uint32_t wanted) { return e.id < wanted; });
  // The search stops at the first ID not below the wanted one: among 10, 20 and 30, looking for 15
  // lands on 20, so equality must be checked.
  if (found != entries_.end() && found->id == id) return found->parameter;
  return registry_ ? registry_->Get(id) : nullptr;
}

}  // namespace orvane::component
