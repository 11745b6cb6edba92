// One plug-in instance held as a host holds it: its component, processor,
// controller and (when offered) unit faces, released in reverse order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "module.h"
#include "vst3/vst3.h"

namespace orvane::host {

struct BusSummary {
  int32_t mediaType = 0;
  int32_t direction = 0;
  int32_t index = 0;
  std::string name;
  int32_t channelCount = 0;
  int32_t busType = 0;
  uint32_t flags = 0;
  uint64_t arrangement = 0;  // audio buses only
};

struct ParameterSummary {
  vst3::ParameterInfo info{};
  std::string title;
  std::string shortTitle;
  std::string units;
  std::string defaultText;
};

struct ProgramListSummary {
  int32_t id = 0;
  std::string name;
  std::vector<std::string> programs;
};

class Instance {
 public:
  // Finds the class by its name, its index or its 32-hex class ID; an empty
  // selector takes the first class.
  static Result<std::unique_ptr<Instance>> Create(const Module& module, std::string_view selector);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  const ClassSummary& Class() const { return class_; }
  vst3::IComponent* component() const { return component_; }
  vst3::IAudioProcessor* processor() const { return processor_; }
  vst3::IEditController* controller() const { return controller_; }
  vst3::IUnitInfo* units() const { return units_; }

  std::vector<BusSummary> Buses() const;
  std::vector<ParameterSummary> Parameters() const;
  std::vector<ProgramListSummary> Programs() const;

 private:
  Instance() = default;
  ClassSummary class_;
  vst3::IComponent* component_ = nullptr;
  vst3::IAudioProcessor* processor_ = nullptr;
  vst3::IEditController* controller_ = nullptr;
  vst3::IUnitInfo* units_ = nullptr;
  bool initialized_ = false;
};

// UTF-16 field text as UTF-8 (ASCII and Latin-1 are enough for display).
std::string FieldText(const vst3::char16* field);
// "Stereo", "Mono", "Quad", or the bit mask in hexadecimal.
std::string ArrangementName(uint64_t arrangement);

}  // namespace orvane::host
