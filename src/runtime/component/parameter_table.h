// A lock-free lookup from parameter ID to parameter for the audio thread. The registry's own
// lookups take its reader lock; this table is a sorted snapshot of the registry taken at
// processing setup, and the registry never drops a parameter, so its pointers stay valid.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace orvane::param {
class Parameter;
class Registry;
}  // namespace orvane::param

namespace orvane::component {

class parameterTable {
 public:
  parameterTable() = default;
  // Setup only (allocates): a snapshot of `registry`, which may be null.
  explicit parameterTable(std::shared_ptr<param::Registry> registry);

  // Audio thread: the parameter with this ID, or null. A parameter of the snapshot is found
  // without a lock or allocation; any other ID is looked up in the registry (under its reader
  // lock), so a parameter added after the snapshot is still found.
  param::Parameter* Find(uint32_t id) const;

 private:
  struct entry {
    uint32_t id = 0;
    param::Parameter* parameter = nullptr;
  };
  std::shared_ptr<param::Registry> registry_;
  std::vector<entry> entries_;  // sorted by id
};

}  // namespace orvane::component
