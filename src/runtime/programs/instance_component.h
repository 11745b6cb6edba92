// The runtime component of one plug-in instance: the class's processor with its factory-program
// list. Every host boundary starts its instances here, so that all formats hold the same programs
// and save the same state record.
#pragma once

#include <memory>

#include "runtime/component/component_impl.h"
#include "runtime/plugin/plugin.h"

namespace orvane::programs {

// Null when the class makes no processor or its programs are broken (reported on standard
// error).
std::unique_ptr<component::componentImpl> NewInstanceComponent(const plugin::Plugin& plugin);

}  // namespace orvane::programs
