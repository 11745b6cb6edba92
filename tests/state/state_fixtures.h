// Shared pieces of the state tests: a registry shaped like the ring modulator's, and a builder
// that spells out state records byte by byte.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "base/fault.h"
#include "runtime/param/builder.h"
#include "runtime/param/choice.h"
#include "runtime/param/registry.h"

namespace orvane::state::testing {

// Adds "Frequency" (ID 0, 0.01 Hz to 1 kHz, logarithmic, default 10 Hz) and a three-entry
// program list (ID 1), both at their defaults. The lower limit is 0.01 as a 32-bit float, as the
// ring modulator has it.
inline void addRingModulatorParameters(param::Registry& registry) {
  const param::ChoiceOption programs[] = {
      {0, "Default", {}}, {1, "Very Light", {}}, {2, "Dirty", {}}};
  Error err =
      registry.Add(param::New(0, "Frequency")
                       .Range(0.009999999776482582, 1000)
                       .Logarithmic(100000)
                       .Default(10)
                       .Build(),
                   param::Choice(1, "Program", programs).AddFlags(param::kIsProgramChange).Build());
  if (err) base::Panic(err.Message());
}

inline std::shared_ptr<param::Registry> ringModulatorRegistry() {
  auto registry = param::NewRegistry();
  addRingModulatorParameters(*registry);
  return registry;
}

inline constexpr double kFrequencyDefault = 0.6000003465755662;

// Little-endian record bytes, appended field by field.
class Record {
 public:
  Record& Text(std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  Record& U32(uint32_t value) { return little(value, 4); }
  Record& I32(int32_t value) { return little(static_cast<uint32_t>(value), 4); }
  Record& U64(uint64_t value) { return little(value, 8); }
  Record& F64(double value) { return little(std::bit_cast<uint64_t>(value), 8); }
  Record& Raw(std::initializer_list<uint8_t> raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
  // Magic, version and count.
  Record& Header(uint32_t version, int32_t count) { return Text("ORVANE").U32(version).I32(count); }
  Record& Entry(uint32_t id, double value) { return U32(id).F64(value); }
  // Drops the last `count` bytes.
  Record& Cut(size_t count) {
    bytes.resize(bytes.size() - count);
    return *this;
  }

  std::vector<uint8_t> bytes;

 private:
  Record& little(uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return *this;
  }
};

}  // namespace orvane::state::testing
