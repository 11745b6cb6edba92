// A small LV2 host on lilv for the end-to-end tests: the world limited to the built bundle and
// the LV2 standard's own data, a URID map, and instances with their port buffers.
#pragma once

#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvane::lv2host {

// The URIs the bundle's plug-ins are known by, in class order.
std::vector<std::string> PluginURIs();

class UridMap {
 public:
  UridMap();
  LV2_URID Map(const char* uri);
  const char* Unmap(LV2_URID urid) const;
  // urid:map and urid:unmap, null-terminated, for instantiate and the state calls.
  const LV2_Feature* const* Features() const { return features_; }
  LV2_URID_Map* MapFeature() { return &map_; }
  LV2_URID_Unmap* UnmapFeature() { return &unmap_; }

 private:
  std::unordered_map<std::string, LV2_URID> ids_;
  std::vector<std::string> uris_;  // by id - 1
  LV2_URID_Map map_;
  LV2_URID_Unmap unmap_;
  LV2_Feature mapFeature_;
  LV2_Feature unmapFeature_;
  const LV2_Feature* features_[3];
};

class World {
 public:
  World();  // loads the bundle found on ORVANE_LV2_PATH
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  LilvWorld* get() const { return world_; }
  // The plug-in named `uri`, or null.
  const LilvPlugin* Plugin(const std::string& uri) const;
  LilvNode* NewURI(const char* uri) const { return lilv_new_uri(world_, uri); }

 private:
  LilvWorld* world_;
};

// One instance with a buffer per port: the control value, and `maxFrames` samples per audio
// port (inputs filled by the test, outputs zeroed).
class Instance {
 public:
  // `features` replaces the map's urid:map and urid:unmap when given.
  Instance(const World& world, const LilvPlugin* plugin, UridMap& map, double rate,
           size_t maxFrames, const LV2_Feature* const* features = nullptr);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool ok() const { return instance_ != nullptr; }
  LilvInstance* get() const { return instance_; }
  const LilvPlugin* plugin() const { return plugin_; }
  // Port indices by kind, in index order.
  const std::vector<uint32_t>& Inputs() const { return inputs_; }
  const std::vector<uint32_t>& Outputs() const { return outputs_; }
  uint32_t FrequencyPort() const { return frequency_; }
  float& Frequency() { return controls_[frequency_]; }
  std::vector<float>& Buffer(uint32_t port) { return buffers_[port]; }
  // Connects every port to its own buffer again.
  void ConnectAll();
  // The instance's state interface, or null.
  const LV2_State_Interface* State() const;

 private:
  const LilvPlugin* plugin_;
  LilvInstance* instance_ = nullptr;
  std::vector<uint32_t> inputs_;
  std::vector<uint32_t> outputs_;
  uint32_t frequency_ = 0;
  std::vector<float> controls_;              // by port index
  std::vector<std::vector<float>> buffers_;  // by port index; empty for control ports
};

}  // namespace orvane::lv2host
