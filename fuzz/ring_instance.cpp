#include "ring_instance.h"

#include <string>

#include "bridge/component.h"
#include "bridge/instance.h"
#include "ringmod/product.h"
#include "runtime/plugin/info.h"

namespace orvane::fuzz {
namespace {

RingInstance makeInstance() {
  ringmod::RingModulatorProduct().MustRegister();
  const plugin::ClassUID uid = plugin::generateDeterministicUID("zelkora.ring-modulator.stereo");
  const std::string cid(reinterpret_cast<const char*>(uid.data()), uid.size());
  RingInstance instance;
  void* object = nullptr;
  if (bridge::createInstance(cid.c_str(), vst3::kIID_IComponent.data(), &object) !=
          vst3::kResultOk ||
      object == nullptr) {
    Fail("cannot create a Ring Modulator Stereo");
  }
  instance.component = static_cast<vst3::IComponent*>(object);
  void* controller = nullptr;
  if (instance.component->lpVtbl->queryInterface(
          instance.component, vst3::kIID_IEditController.data(), &controller) != vst3::kResultOk) {
    Fail("the Ring Modulator has no IEditController face");
  }
  instance.controller = static_cast<vst3::IEditController*>(controller);
  // The controller face carries the same count as the component face; one reference is enough.
  instance.controller->lpVtbl->release(instance.controller);
  instance.handle = static_cast<bridge::Component*>(object)->componentHandle;
  return instance;
}

}  // namespace

const RingInstance& SharedRingInstance() {
  // Released when the process ends, so that the leak check at exit sees a clean instance table.
  // Everything made while the instance was made outlives this holder.
  struct Holder {
    RingInstance instance = makeInstance();
    ~Holder() { instance.component->lpVtbl->release(instance.component); }
  };
  static const Holder holder;
  return holder.instance;
}

}  // namespace orvane::fuzz
