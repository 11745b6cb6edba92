/*
 * Runs one component behind the LV2 port model. Create builds the component, lays out the ports
 * and sizes the buffers; the host then connects ports, activates and runs. Run turns changed
 * control values into parameter changes and feeds the audio to the component in blocks of the size
 * it was set up for, or smaller. Save and Restore move the component's state through the host's
 * callbacks, and Restore also resets what Run regards as already seen.
 */
#include "lv2/plugin_instance.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

#include "lv2/features.h"
#include "runtime/programs/instance_component.h"
#include "runtime/param/parameter.h"
#include "runtime/param/registry.h"

namespace orvane::lv2 {

std::unique_ptr<pluginInstance> pluginInstance::Create(const plugin::Plugin& plugin,
                                                       double sampleRate,
                                                       const LV2_Feature* const* features,
                                                       const std::string& stateKey) {
  // The negated comparison also rejects NaN, which compares false with everything; isfinite then
  // rejects infinity.
  if (!(sampleRate > 0) || !std::isfinite(sampleRate)) return nullptr;
  std::unique_ptr<pluginInstance> instance(new pluginInstance());
  instance->component_ = programs::NewInstanceComponent(plugin);
  if (!instance->component_) return nullptr;
  component::componentImpl& component = *instance->component_;
  instance->layout_ = DescribePorts(component.GetProcessor());

  const std::shared_ptr<param::Registry> registry = component.Parameters();
  // Controls are stored in layout order, so controls_[i] belongs to port i; ConnectPort relies on
  // this.
  for (const ControlPort& port : instance->layout_.controls) {
    param::Parameter* parameter = registry ? registry->Get(port.parameterID) : nullptr;
    if (parameter == nullptr) return nullptr;
    instance->controls_.push_back(control{.parameter = parameter});
  }
  instance->inputs_.assign(instance->layout_.inputs.size(), nullptr);
  instance->outputs_.assign(instance->layout_.outputs.size(), nullptr);
  instance->inPiece_.assign(instance->inputs_.size(), nullptr);
  instance->outPiece_.assign(instance->outputs_.size(), nullptr);
  // Run adds at most one change per control, so this capacity spares the audio thread an
  // allocation.
  instance->changes_.reserve(instance->controls_.size());

  // A host that bounds its runs names the bound; pieces of it then cover every run at once.
  if (std::optional<double> bound = FindNumberOption(features, LV2_BUF_SIZE__maxBlockLength)) {
    // A bound outside 1 to 1048576, or NaN, is ignored and the default of 4096 stays.
    if (*bound >= 1 && *bound <= 1 << 20) instance->piece_ = static_cast<int32_t>(*bound);
  }
  if (const auto* map = static_cast<const LV2_URID_Map*>(FindFeature(features, LV2_URID__map))) {
    if (map->map != nullptr) {
      instance->stateKey_ = map->map(map->handle, stateKey.c_str());
      instance->chunkType_ = map->map(map->handle, LV2_ATOM__Chunk);
    }
  }

  if (component.Initialize(nullptr)) return nullptr;
  // piece_ must be final by now: it becomes the component's block limit, and Run cuts its blocks
  // by the same value.
  const component::ProcessSetup setup{.ProcessMode = 0,
                                      .SymbolicSampleSize = component::kSample32,
                                      .MaxSamplesPerBlock = instance->piece_,
                                      .SampleRate = sampleRate};
  if (component.SetupProcessing(&setup)) return nullptr;
  return instance;
}

pluginInstance::~pluginInstance() {
  // Create also drops half-built instances through here, with component_ null when none could be
  // made.
  if (!component_) return;
  Deactivate();
  (void)component_->Terminate();
}

void pluginInstance::ConnectPort(uint32_t port, void* data) {
  auto* samples = static_cast<float*>(data);
  const size_t controls = controls_.size();
  if (port < controls) {
    controls_[port].port = samples;
    return;
  }
  // With 3 controls and 2 inputs, port 4 gives index 1, the second input, and port 5 gives index
  // 2, the first output. Ports past the last output are ignored.
  const size_t index = port - controls;
  if (index < inputs_.size()) {
    inputs_[index] = samples;
  } else if (index - inputs_.size() < outputs_.size()) {
    outputs_[index - inputs_.size()] = samples;
  }
}

void pluginInstance::Activate() {
  if (active_) return;
  if (component_->SetActive(true)) return;
  // A failed start is rolled back and active_ stays false, so a later Activate tries again from
  // the beginning.
  if (component_->SetProcessing(true)) {
    (void)component_->SetActive(false);
    return;
  }
  active_ = true;
}

void pluginInstance::Deactivate() {
  if (!active_) return;
  (void)component_->SetProcessing(false);
  (void)component_->SetActive(false);
  active_ = false;
}

void pluginInstance::Run(uint32_t frames) {
  changes_.clear();  // keeps its capacity
  for (control& entry : controls_) {
    if (entry.port == nullptr) continue;
    const float value = *entry.port;
    if (entry.adopt) {
      entry.adopt = false;
      entry.seen = value;
      entry.seenAny = true;
      continue;
    }
    // Compared by bits, so that a port that stays NaN is not a change every run.
    if (entry.seenAny && std::bit_cast<uint32_t>(value) == std::bit_cast<uint32_t>(entry.seen)) {
      continue;
    }
    entry.seen = value;
    entry.seenAny = true;
    // The value is already recorded as seen, so NaN or infinity is skipped and the parameter keeps
    // its last value.
    if (!std::isfinite(value)) continue;
    const double plain =
        std::clamp(static_cast<double>(value), entry.parameter->Min(), entry.parameter->Max());
    changes_.push_back(ControlChange{entry.parameter->ID(), entry.parameter->Normalize(plain)});
  }

  const int64_t total = frames;
  int64_t done = 0;
  // The loop body runs even for zero frames, so that control changes still reach the component.
  // With pieces of 4096, 10000 frames become 4096, 4096 and 1808.
  do {
    const auto count = static_cast<int32_t>(std::min<int64_t>(total - done, piece_));
    for (size_t c = 0; c < inputs_.size(); ++c) {
      inPiece_[c] = inputs_[c] != nullptr ? inputs_[c] + done : nullptr;
    }
    for (size_t c = 0; c < outputs_.size(); ++c) {
      outPiece_[c] = outputs_[c] != nullptr ? outputs_[c] + done : nullptr;
    }
    // The port values take effect at the run's first frame, so only the first piece has them.
    const std::span<const ControlChange> changes =
        done == 0 ? std::span<const ControlChange>(changes_) : std::span<const ControlChange>();
    runBlock block(count, inPiece_.data(), static_cast<int32_t>(inPiece_.size()), outPiece_.data(),
                   static_cast<int32_t>(outPiece_.size()), changes);
    (void)component_->Process(&block);
    done += count;
  } while (done < total);
}

LV2_State_Status pluginInstance::Save(LV2_State_Store_Function store, LV2_State_Handle handle) {
  if (stateKey_ == 0 || store == nullptr) return LV2_STATE_ERR_NO_FEATURE;
  auto [bytes, err] = component_->GetState();
  if (err) return LV2_STATE_ERR_UNKNOWN;
  return store(handle, stateKey_, bytes.data(), bytes.size(), chunkType_,
               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status pluginInstance::Restore(LV2_State_Retrieve_Function retrieve,
                                         LV2_State_Handle handle) {
  if (stateKey_ == 0 || retrieve == nullptr) return LV2_STATE_ERR_NO_FEATURE;
  size_t size = 0;
  uint32_t type = 0;
  uint32_t flags = 0;
  const void* data = retrieve(handle, stateKey_, &size, &type, &flags);
  if (data == nullptr) return LV2_STATE_ERR_NO_PROPERTY;
  if (type != chunkType_) return LV2_STATE_ERR_BAD_TYPE;
  // The controls are touched only after SetState succeeds, so a failed restore leaves their change
  // tracking as it was.
  if (component_->SetState(std::span(static_cast<const uint8_t*>(data), size))) {
    return LV2_STATE_ERR_UNKNOWN;
  }
  // The restored values hold until a port changes: the port values as they are now count as
  // seen (a port not connected yet is taken as seen at the first run).
  for (control& entry : controls_) {
    entry.adopt = entry.port == nullptr;
    if (entry.port != nullptr) {
      // With the port at 0.5 and a restored value of 0.8, the 0.8 stays until the host moves the
      // port off 0.5.
      entry.seen = *entry.port;
      entry.seenAny = true;
    }
  }
  return LV2_STATE_SUCCESS;
}

}  // namespace orvane::lv2
