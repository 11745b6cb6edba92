// The module-wide factory information and class list that the host's factory
// reports. Product registration fills both once, while the module loads.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "runtime/plugin/plugin.h"

namespace orvane::plugin {

struct FactoryInfo {
  std::string Vendor{};
  std::string URL{};
  std::string Email{};

  bool operator==(const FactoryInfo&) const = default;
};

// One registered class: what the factory reports about it, taken from its Info at registration.
struct FactoryClass {
  std::shared_ptr<const Plugin> plugin;
  ClassUID cid{};
  std::string name;
  std::string vendor{};
  std::string version{};
  std::string category{};  // sub-categories joined with '|', e.g. "Fx|Modulation"
};

using ClassList = std::vector<FactoryClass>;

// Replaces the factory information as a whole.
void SetFactoryInfo(FactoryInfo info);
// The current factory information (the framework's defaults until replaced).
const FactoryInfo& CurrentFactoryInfo();

// Validates `plugins`, derives their UIDs and publishes them as the class
// list, in order. On failure nothing is published and any earlier list stays.
Error RegisterClasses(std::span<const std::shared_ptr<const Plugin>> plugins);

// The published class list, or null before the first successful registration.
// Lock-free; the list is immutable and lives as long as the module.
const ClassList* Classes();

}  // namespace orvane::plugin
