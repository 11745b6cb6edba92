/*
 * Keeps each parameter twice: in a map by ID that shares ownership, and in a vector of raw
 * pointers that fixes the index order. Add fills both under the exclusive lock, so lookups under
 * the shared lock see them agree.
 */
#include "runtime/param/registry.h"

#include <mutex>

#include "base/fault.h"
#include "runtime/param/errors.h"

namespace orvane::param {

std::shared_ptr<Registry> NewRegistry() { return std::make_shared<Registry>(); }

Error Registry::Add(std::span<const std::shared_ptr<Parameter>> params) {
  std::unique_lock lock(mu_);
  for (const std::shared_ptr<Parameter>& param : params) {
    if (!param) base::Panic("param: registering an absent parameter");
    // Entries added earlier in this call count too, so an ID repeated within one list also fails.
    if (params_.contains(param->ID())) return Errorf("%w: %d", ErrDuplicateID, param->ID());
    params_.emplace(param->ID(), param);
    order_.push_back(param.get());
  }
  return Error();
}

Parameter* Registry::Get(uint32_t id) const {
  std::shared_lock lock(mu_);
  const auto found = params_.find(id);
  return found == params_.end() ? nullptr : found->second.get();
}

std::optional<double> Registry::GetNormalized(uint32_t id) const {
  // Get has released the lock by the time the value is read; only the pointer lookup is guarded.
  const Parameter* param = Get(id);
  if (!param) return std::nullopt;
  return param->GetNormalized();
}

Parameter* Registry::GetByIndex(int32_t index) const {
  std::shared_lock lock(mu_);
  if (index < 0 || static_cast<size_t>(index) >= order_.size()) return nullptr;
  return order_[static_cast<size_t>(index)];
}

int32_t Registry::Count() const {
  std::shared_lock lock(mu_);
  return static_cast<int32_t>(order_.size());
}

std::vector<Parameter*> Registry::All() const {
  std::shared_lock lock(mu_);
  return order_;
}

}  // namespace orvane::param
