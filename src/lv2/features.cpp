/*
 * Searches the host's null-terminated feature array by URI and, building on that, reads one
 * numeric option from the options array. Option keys and types are compared as URIDs, so the
 * number lookup first needs the host's map feature to turn the URIs into integers.
 */
#include "lv2/features.h"

#include <lv2/atom/atom.h>

#include <cstdint>
#include <cstring>

namespace orvane::lv2 {

const void* FindFeature(const LV2_Feature* const* features, const char* uri) {
  if (features == nullptr) return nullptr;
  for (const LV2_Feature* const* feature = features; *feature != nullptr; ++feature) {
    if ((*feature)->URI != nullptr && std::strcmp((*feature)->URI, uri) == 0) {
      // The first match wins, and a feature offered with null data looks the same to the caller as
      // an absent one.
      return (*feature)->data;
    }
  }
  return nullptr;
}

std::optional<double> FindNumberOption(const LV2_Feature* const* features, const char* key) {
  const auto* map = static_cast<const LV2_URID_Map*>(FindFeature(features, LV2_URID__map));
  const auto* options =
      static_cast<const LV2_Options_Option*>(FindFeature(features, LV2_OPTIONS__options));
  if (map == nullptr || map->map == nullptr || options == nullptr) return std::nullopt;
  const LV2_URID wanted = map->map(map->handle, key);
  const LV2_URID intType = map->map(map->handle, LV2_ATOM__Int);
  const LV2_URID longType = map->map(map->handle, LV2_ATOM__Long);
  const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
  const LV2_URID doubleType = map->map(map->handle, LV2_ATOM__Double);
  for (const LV2_Options_Option* option = options; option->key != 0; ++option) {
    if (option->key != wanted || option->value == nullptr) continue;
    // An entry with the right key but an unusable type or size does not end the search, so a later
    // entry with the same key can still answer.
    if (option->type == intType && option->size == sizeof(int32_t)) {
      return *static_cast<const int32_t*>(option->value);
    }
    if (option->type == longType && option->size == sizeof(int64_t)) {
      return static_cast<double>(*static_cast<const int64_t*>(option->value));
    }
    if (option->type == floatType && option->size == sizeof(float)) {
      return *static_cast<const float*>(option->value);
    }
    if (option->type == doubleType && option->size == sizeof(double)) {
      return *static_cast<const double*>(option->value);
    }
  }
  return std::nullopt;
}

}  // namespace orvane::lv2
