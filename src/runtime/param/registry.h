// The parameters of one processor, in registration order; the positions in
// that order are the parameter indices the host uses. Shared by the processor
// and its component through a std::shared_ptr. Parameters are added while the
// instance is made and never removed, so the pointers that lookups return stay
// valid as long as the registry lives.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "runtime/param/parameter.h"

namespace orvane::param {

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Registers the parameters in order. A parameter whose ID is already present
  // fails with "parameter ID already registered: <ID>"; the parameters before
  // it stay registered, it and those after it are not registered.
  Error Add(std::span<const std::shared_ptr<Parameter>> params);
  template <class... More>
  Error Add(const std::shared_ptr<Parameter>& first, const More&... more) {
    const std::shared_ptr<Parameter> list[] = {first, more...};
    return Add(std::span<const std::shared_ptr<Parameter>>(list));
  }

  // Lookups take the reader lock only and allocate nothing, so the audio
  // thread may call them.
  // The parameter with this ID, or null.
  Parameter* Get(uint32_t id) const;
  // The current normalised value of the parameter with this ID, if there is one.
  std::optional<double> GetNormalized(uint32_t id) const;
  // The parameter at this registration position, or null.
  Parameter* GetByIndex(int32_t index) const;
  int32_t Count() const;

  // A new list of all parameters in registration order.
  std::vector<Parameter*> All() const;

 private:
  // Reader/writer lock over params_ and order_: Add writes, lookups read.
  mutable std::shared_mutex mu_;
  std::unordered_map<uint32_t, std::shared_ptr<Parameter>> params_;
  std::vector<Parameter*> order_;
};

std::shared_ptr<Registry> NewRegistry();

}  // namespace orvane::param
