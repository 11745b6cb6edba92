// The runtime component of one LV2 plug-in or editor instance: the class's processor with its
// factory-program list, exactly as a VST3 instance has them, so both formats save the same
// record.
#pragma once

#include <memory>

#include "runtime/component/component_impl.h"
#include "runtime/plugin/plugin.h"

namespace orvane::lv2 {

// Null when the class makes no processor or its programs are broken (reported on standard
// error).
std::unique_ptr<component::componentImpl> NewInstanceComponent(const plugin::Plugin& plugin);

}  // namespace orvane::lv2
