/*
 * Wraps lilv so that a test can find a plug-in, instantiate it and run it on buffers it can reach.
 * A World loads the plug-in data and looks plug-ins up; an Instance sorts the ports of one into
 * audio and control, gives each its storage and connects it. A UridMap supplies the default
 * features. The World and the map must outlive the instances made with them.
 */
#include "lv2_host.h"

#include <lv2/state/state.h>

#include <cstdlib>
#include <cstring>

namespace orvane::lv2host {

// Tests also pick a plug-in by its position here, such as [0] for mono and [1] for stereo.
std::vector<std::string> PluginURIs() {
  const std::string base = std::string(ORVANE_VENDOR_URL) + "/lv2/";
  return {base + "mono", base + "stereo", base + "quad", base + "mono-2009"};
}

UridMap::UridMap() {
  // The callbacks and features hold pointers into this object, so it must stay at its address: a
  // copy's features would still point to the original.
  map_ = LV2_URID_Map{this, [](LV2_URID_Map_Handle handle, const char* uri) {
                        return static_cast<UridMap*>(handle)->Map(uri);
                      }};
  unmap_ = LV2_URID_Unmap{this, [](LV2_URID_Unmap_Handle handle, LV2_URID urid) {
                            return static_cast<UridMap*>(handle)->Unmap(urid);
                          }};
  mapFeature_ = LV2_Feature{LV2_URID__map, &map_};
  unmapFeature_ = LV2_Feature{LV2_URID__unmap, &unmap_};
  features_[0] = &mapFeature_;
  features_[1] = &unmapFeature_;
  features_[2] = nullptr;
}

LV2_URID UridMap::Map(const char* uri) {
  // The next id is offered but only used if the URI is new. The first URI gets 1, so 0 stays free
  // for no id.
  auto [found, added] = ids_.try_emplace(uri, static_cast<LV2_URID>(uris_.size() + 1));
  if (added) uris_.emplace_back(uri);
  return found->second;
}

const char* UridMap::Unmap(LV2_URID urid) const {
  return urid >= 1 && urid <= uris_.size() ? uris_[urid - 1].c_str() : nullptr;
}

World::World() : world_(lilv_world_new()) {
  LilvNode* path = lilv_new_string(world_, ORVANE_LV2_PATH);
  // The search path has to be set before load_all, which reads it to find the bundles.
  lilv_world_set_option(world_, LILV_OPTION_LV2_PATH, path);
  lilv_node_free(path);
  lilv_world_load_all(world_);
}

World::~World() { lilv_world_free(world_); }

const LilvPlugin* World::Plugin(const std::string& uri) const {
  LilvNode* node = lilv_new_uri(world_, uri.c_str());
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), node);
  lilv_node_free(node);
  return plugin;
}

Instance::Instance(const World& world, const LilvPlugin* plugin, UridMap& map, double rate,
                   size_t maxFrames, const LV2_Feature* const* features)
    : plugin_(plugin) {
  // An unknown URI ends up here as a null plug-in; instance_ stays null and ok() reports it.
  if (plugin == nullptr) return;
  LilvNode* audio = world.NewURI(LILV_URI_AUDIO_PORT);
  LilvNode* control = world.NewURI(LILV_URI_CONTROL_PORT);
  LilvNode* input = world.NewURI(LILV_URI_INPUT_PORT);
  const uint32_t count = lilv_plugin_get_num_ports(plugin);
  controls_.assign(count, 0);
  buffers_.resize(count);
  for (uint32_t index = 0; index < count; ++index) {
    const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
    if (lilv_port_is_a(plugin, port, audio)) {
      buffers_[index].assign(maxFrames, 0);
      (lilv_port_is_a(plugin, port, input) ? inputs_ : outputs_).push_back(index);
    } else if (lilv_port_is_a(plugin, port, control)) {
      LilvNode* value = nullptr;
      lilv_port_get_range(plugin, port, &value, nullptr, nullptr);
      // A control port starts at the default its data declares, or at 0 if there is none.
      controls_[index] = value ? lilv_node_as_float(value) : 0;
      lilv_node_free(value);
      // With several control ports, the last one would count as the frequency.
      frequency_ = index;
    }
  }
  lilv_node_free(audio);
  lilv_node_free(control);
  lilv_node_free(input);
  instance_ = lilv_plugin_instantiate(plugin, rate, features ? features : map.Features());
  if (instance_ != nullptr) ConnectAll();
}

Instance::~Instance() {
  if (instance_ != nullptr) lilv_instance_free(instance_);
}

void Instance::ConnectAll() {
  for (uint32_t index = 0; index < controls_.size(); ++index) {
    // An empty buffer marks a control port, so audio ports need a maxFrames above 0. Neither
    // vector may be resized from here on, as the plug-in holds pointers into both.
    void* data = buffers_[index].empty() ? static_cast<void*>(&controls_[index])
                                         : static_cast<void*>(buffers_[index].data());
    lilv_instance_connect_port(instance_, index, data);
  }
}

const LV2_State_Interface* Instance::State() const {
  return static_cast<const LV2_State_Interface*>(
      lilv_instance_get_extension_data(instance_, LV2_STATE__interface));
}

}  // namespace orvane::lv2host
