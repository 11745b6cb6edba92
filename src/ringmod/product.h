// The product the module registers: its factory information and its classes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "runtime/plugin/class_registry.h"

namespace orvane::ringmod {

struct Product {
  std::string Name{};  // prefix of every registration error
  plugin::FactoryInfo Factory{};
  std::vector<std::shared_ptr<const plugin::Plugin>> Classes{};  // in factory order

  // Publishes the factory information and the classes.
  Error Register() const;
  // Register, with a failure treated as a fault.
  void MustRegister() const;
};

// The Ring Modulator with its four editions: Mono, Stereo, Quad, Mono (2009).
Product RingModulatorProduct();

}  // namespace orvane::ringmod
