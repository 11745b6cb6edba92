// One LV2 plug-in instance: the runtime component of its class, the host's port buffers, and
// the state property. The host drives it through the descriptor's functions (descriptors.cpp).
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lv2/port_layout.h"
#include "lv2/run_block.h"
#include "runtime/component/component_impl.h"
#include "runtime/plugin/plugin.h"

namespace orvane::param {
class Parameter;
}

namespace orvane::lv2 {

// The block size the runtime is set up for when the host names no bound: longer runs are
// processed in pieces of this size.
inline constexpr int32_t kDefaultRunPiece = 4096;

class pluginInstance {
 public:
  // Null when the component cannot be made or set up at `sampleRate`.
  static std::unique_ptr<pluginInstance> Create(const plugin::Plugin& plugin, double sampleRate,
                                                const LV2_Feature* const* features,
                                                const std::string& stateKey);
  ~pluginInstance();

  // Any port, at any time outside run; a buffer stays the host's.
  void ConnectPort(uint32_t port, void* data);
  void Activate();
  // Audio thread: reads every control port once, at the start, then renders `frames` frames in
  // pieces of at most the set-up block size. Allocates nothing, locks nothing.
  void Run(uint32_t frames);
  void Deactivate();

  // The component state record as one chunk property.
  LV2_State_Status Save(LV2_State_Store_Function store, LV2_State_Handle handle);
  LV2_State_Status Restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

  const PortLayout& Layout() const { return layout_; }

 private:
  pluginInstance() = default;

  struct control {
    param::Parameter* parameter = nullptr;
    const float* port = nullptr;
    // The port value the last run saw; none before the first, so that it applies.
    float seen = 0;
    bool seenAny = false;
    // Set by a restore while the port was not connected: the first run takes the port's value
    // as seen instead of applying it.
    bool adopt = false;
  };

  std::unique_ptr<component::componentImpl> component_;
  PortLayout layout_;
  std::vector<control> controls_;
  std::vector<float*> inputs_;  // by channel, as connected
  std::vector<float*> outputs_;
  std::vector<float*> inPiece_;  // the piece's channel pointers, sized once
  std::vector<float*> outPiece_;
  std::vector<ControlChange> changes_;  // capacity for every control, reserved once
  int32_t piece_ = kDefaultRunPiece;
  bool active_ = false;
  LV2_URID stateKey_ = 0;  // 0 without a URID map: no state
  LV2_URID chunkType_ = 0;
};

}  // namespace orvane::lv2
