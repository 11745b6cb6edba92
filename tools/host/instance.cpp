/*
 * Turns a class selector into a live plug-in object and reads its buses, parameters and programs
 * into plain structs. Create makes the component through the module's factory, asks that same
 * object for its other interfaces, then initializes it. The listing methods null-check just the
 * unit interface, since Create hands out no instance that lacks a processor or controller. Names
 * arrive as UTF-16 fields and leave as UTF-8 through FieldText.
 */
#include "instance.h"

#include <cstring>

#include "base/format.h"

namespace orvane::host {
namespace {

// A successful queryInterface hands over a reference, so a non-null result needs one matching
// release.
template <class Face>
Face* query(vst3::FUnknown* object, const vst3::Tuid& iid) {
  void* face = nullptr;
  if (object->lpVtbl->queryInterface(object, iid.data(), &face) != vst3::kResultOk) return nullptr;
  return static_cast<Face*>(face);
}

// Takes the pointer by reference and clears it, so a second call does nothing; null is accepted
// because the unit interface is optional.
template <class Face>
void release(Face*& face) {
  if (face != nullptr) face->lpVtbl->release(face);
  face = nullptr;
}

}  // namespace

// Stops at a zero or after 128 units, so a completely filled field needs no terminator. A shorter
// buffer must have one.
std::string FieldText(const vst3::char16* field) {
  std::string out;
  for (size_t i = 0; i < 128 && field[i] != 0; ++i) {
    const char16_t unit = field[i];
    if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit < 0x800) {
      // Two bytes: 0x00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
      out += static_cast<char>(0xC0 | (unit >> 6));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      // Three bytes: 0x20AC becomes 0xE2 0x82 0xAC.
      out += static_cast<char>(0xE0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

std::string ArrangementName(uint64_t arrangement) {
  switch (arrangement) {
    case vst3::SpeakerArr::kMono:
      return "Mono";
    case vst3::SpeakerArr::kStereo:
      return "Stereo";
    case vst3::SpeakerArr::k40Music:
      return "Quad";
    default:
      return base::Format("0x%s", [&] {
        char text[24];
        std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(arrangement));
        return std::string(text);
      }());
  }
}

Result<std::unique_ptr<Instance>> Instance::Create(const Module& module,
                                                   std::string_view selector) {
  auto [classes, err] = module.Classes();
  if (err) return {nullptr, err};
  const ClassSummary* chosen = nullptr;
  for (const ClassSummary& entry : classes) {
    // The first entry that matches in any of the three ways wins, so "1" picks a class named "1"
    // at index 0 before the class at index 1. The class ID is compared as text, so letter case
    // counts.
    if (selector.empty() || entry.name == selector || entry.cid == selector ||
        std::to_string(entry.index) == selector) {
      chosen = &entry;
      break;
    }
  }
  if (chosen == nullptr) return {nullptr, Errorf("no class %q in the module", selector)};
  auto [cid, cidErr] = ParseHexID(chosen->cid);
  if (cidErr) return {nullptr, cidErr};

  // From here on, an early return runs the destructor, which releases whatever has been obtained
  // so far.
  std::unique_ptr<Instance> instance(new Instance());
  instance->class_ = *chosen;
  void* object = nullptr;
  vst3::IPluginFactory* factory = module.factory();
  const vst3::tresult result =
      factory->lpVtbl->createInstance(factory, cid.data(), vst3::kIID_IComponent.data(), &object);
  if (result != vst3::kResultOk || object == nullptr) {
    return {nullptr, Errorf("createInstance(%q) returned %d", chosen->name, result)};
  }
  instance->component_ = static_cast<vst3::IComponent*>(object);
  auto* unknown = reinterpret_cast<vst3::FUnknown*>(instance->component_);
  instance->processor_ = query<vst3::IAudioProcessor>(unknown, vst3::kIID_IAudioProcessor);
  instance->controller_ = query<vst3::IEditController>(unknown, vst3::kIID_IEditController);
  instance->units_ = query<vst3::IUnitInfo>(unknown, vst3::kIID_IUnitInfo);
  // Checked before initialize, so a refused object is released without a terminate call. A missing
  // unit interface is accepted.
  if (instance->processor_ == nullptr || instance->controller_ == nullptr) {
    return {nullptr, Errorf("%q is not an audio effect with its own controller", chosen->name)};
  }
  if (instance->component_->lpVtbl->initialize(instance->component_, nullptr) != vst3::kResultOk) {
    return {nullptr, Errorf("%q failed to initialize", chosen->name)};
  }
  // Set after success alone: the destructor calls terminate just for a component that was
  // initialized.
  instance->initialized_ = true;
  return {std::move(instance), {}};
}

Instance::~Instance() {
  if (initialized_) component_->lpVtbl->terminate(component_);
  release(units_);
  release(controller_);
  release(processor_);
  release(component_);
}

std::vector<BusSummary> Instance::Buses() const {
  std::vector<BusSummary> buses;
  for (int32_t media : {vst3::kAudio, vst3::kEvent}) {
    for (int32_t direction : {vst3::kInput, vst3::kOutput}) {
      const int32_t count = component_->lpVtbl->getBusCount(component_, media, direction);
      for (int32_t i = 0; i < count; ++i) {
        vst3::BusInfo info{};
        // A bus that gives no information is left out, but the others keep their own index:
        // without bus 0, the next entry still says 1.
        if (component_->lpVtbl->getBusInfo(component_, media, direction, i, &info) !=
            vst3::kResultOk) {
          continue;
        }
        BusSummary bus{media,        direction,  i, FieldText(info.name), info.channelCount,
                       info.busType, info.flags, 0};
        if (media == vst3::kAudio) {
          processor_->lpVtbl->getBusArrangement(processor_, direction, i, &bus.arrangement);
        }
        buses.push_back(std::move(bus));
      }
    }
  }
  return buses;
}

std::vector<ParameterSummary> Instance::Parameters() const {
  std::vector<ParameterSummary> parameters;
  const int32_t count = controller_->lpVtbl->getParameterCount(controller_);
  for (int32_t i = 0; i < count; ++i) {
    ParameterSummary summary;
    // This call takes the position i, while the text call below takes the parameter's own ID; the
    // two may differ.
    if (controller_->lpVtbl->getParameterInfo(controller_, i, &summary.info) != vst3::kResultOk) {
      continue;
    }
    summary.title = FieldText(summary.info.title);
    summary.shortTitle = FieldText(summary.info.shortTitle);
    summary.units = FieldText(summary.info.units);
    vst3::String128 text = {};
    // If the controller refuses to format the default value, defaultText stays empty and the
    // parameter is still listed.
    if (controller_->lpVtbl->getParamStringByValue(controller_, summary.info.id,
                                                   summary.info.defaultNormalizedValue,
                                                   text) == vst3::kResultOk) {
      summary.defaultText = FieldText(text);
    }
    parameters.push_back(std::move(summary));
  }
  return parameters;
}

std::vector<ProgramListSummary> Instance::Programs() const {
  std::vector<ProgramListSummary> lists;
  if (units_ == nullptr) return lists;
  const int32_t count = units_->lpVtbl->getProgramListCount(units_);
  for (int32_t i = 0; i < count; ++i) {
    vst3::ProgramListInfo info{};
    if (units_->lpVtbl->getProgramListInfo(units_, i, &info) != vst3::kResultOk) continue;
    ProgramListSummary list{info.id, FieldText(info.name), {}};
    for (int32_t p = 0; p < info.programCount; ++p) {
      vst3::String128 name = {};
      // Names are asked for by list ID and program index, not by the list's position i.
      if (units_->lpVtbl->getProgramName(units_, info.id, p, name) == vst3::kResultOk) {
        list.programs.push_back(FieldText(name));
      }
    }
    lists.push_back(std::move(list));
  }
  return lists;
}

}  // namespace orvane::host
