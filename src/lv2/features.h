// Reading the host's feature list and options array.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <optional>

namespace orvane::lv2 {

// The data of the feature named `uri`, or null when the host did not offer it.
const void* FindFeature(const LV2_Feature* const* features, const char* uri);

// The value of option `key` as a number when the host gave it as an atom Int, Long, Float or
// Double; nothing without an options feature, a URID map or that option.
std::optional<double> FindNumberOption(const LV2_Feature* const* features, const char* key);

}  // namespace orvane::lv2
