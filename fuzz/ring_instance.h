// One in-process instance of the Ring Modulator, made through the bridge's createInstance as a
// host makes it, shared by every run of a fuzz target.
#pragma once

#include "bridge/instance_table.h"
#include "fail.h"
#include "vst3/vst3.h"

namespace orvane::fuzz {

struct RingInstance {
  vst3::IComponent* component = nullptr;
  vst3::IEditController* controller = nullptr;
  bridge::InstanceHandle handle = 0;
};

// Registers the product and makes a Ring Modulator Stereo on the first call; the same instance on
// every later call. Aborts when the instance cannot be made.
const RingInstance& SharedRingInstance();

}  // namespace orvane::fuzz
