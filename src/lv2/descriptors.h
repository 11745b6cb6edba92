// The descriptors the module's two entry points hand out: one plug-in descriptor per registered
// class, in class order, and the one editor descriptor. Built once, at the first request, from
// the class list and the vendor's web address that product registration published.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstdint>

namespace orvane::plugin {
class Plugin;
}

namespace orvane::lv2 {

// Null past the last class, before registration, or after a failed start-up.
const LV2_Descriptor* PluginDescriptor(uint32_t index);
// Null past index 0 or when there is no plug-in.
const LV2UI_Descriptor* EditorDescriptor(uint32_t index);

// The class of the plug-in named `uri`, or null.
const plugin::Plugin* PluginForURI(const char* uri);

// Product registration failed while the module loaded: every descriptor request answers null.
void MarkStartupFailed();

}  // namespace orvane::lv2
