// The records that the host boundary exchanges with a component. They mirror the VST3
// structures of the same names, with UTF-8 strings in place of fixed UTF-16 fields.
#pragma once

#include <cstdint>
#include <string>

namespace orvane::component {

// Symbolic sample sizes as VST3 numbers them; only 32-bit processing is offered.
inline constexpr int32_t kSample32 = 0;
inline constexpr int32_t kSample64 = 1;

// BusInfo flag: the bus is active when the instance is created.
inline constexpr uint32_t kDefaultActive = 1;

struct BusInfo {
  int32_t MediaType = 0;  // 0 audio, 1 event
  int32_t Direction = 0;  // 0 input, 1 output
  int32_t ChannelCount = 0;
  std::string Name{};
  int32_t BusType = 0;  // 0 main, 1 aux
  uint32_t Flags = 0;
};

struct ParameterInfo {
  uint32_t ID = 0;
  std::string Title{};
  std::string ShortTitle{};
  std::string Units{};
  int32_t StepCount = 0;
  double DefaultValue = 0;  // normalised
  int32_t UnitID = 0;
  int32_t Flags = 0;
};

struct ProcessSetup {
  int32_t ProcessMode = 0;
  int32_t SymbolicSampleSize = kSample32;
  int32_t MaxSamplesPerBlock = 0;
  double SampleRate = 0;
};

}  // namespace orvane::component
