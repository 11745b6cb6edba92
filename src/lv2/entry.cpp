// The module's two LV2 entry points; nothing else leaves the library.
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include "lv2/descriptors.h"

extern "C" {

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return orvane::lv2::PluginDescriptor(index);
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  return orvane::lv2::EditorDescriptor(index);
}

}  // extern "C"
