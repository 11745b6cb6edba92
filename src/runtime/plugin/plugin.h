// A registrable plug-in class: describes itself and makes processors.
#pragma once

#include <memory>

#include "runtime/plugin/info.h"
#include "runtime/plugin/processor.h"

namespace orvane::plugin {

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual Info GetInfo() const = 0;
  // A new, independent processor on every call: one per plug-in instance.
  virtual std::unique_ptr<Processor> CreateProcessor() const = 0;
};

}  // namespace orvane::plugin
