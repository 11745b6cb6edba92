// One automatable parameter: a fixed description (range, steps, curve, text
// conversion) made by a Builder, and a current value that the host, the editor
// and the audio thread share. The host sees normalised values in [0, 1];
// processors read plain values.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "runtime/param/smoother.h"

namespace orvane::param {

// VST3 parameter flags.
inline constexpr uint32_t kCanAutomate = 1;
inline constexpr uint32_t kIsList = 8;
inline constexpr uint32_t kIsProgramChange = 0x8000;

// Plain value to text; replaces the default "%.2f" / "%.0f".
using FormatFunc = std::function<std::string(double plain)>;
// Text to plain value; replaces the default number parsing.
using ParseFunc = std::function<Result<double>(std::string_view text)>;

class Parameter {
 public:
  Parameter(const Parameter&) = delete;
  Parameter& operator=(const Parameter&) = delete;
  ~Parameter();

  uint32_t ID() const { return settings_.id; }
  const std::string& Name() const { return settings_.name; }
  const std::string& ShortName() const { return settings_.shortName; }
  const std::string& Unit() const { return settings_.unit; }
  // Plain values at normalised 0 and 1.
  double Min() const { return settings_.min; }
  double Max() const { return settings_.max; }
  // The default as a normalised value.
  double DefaultValue() const { return settings_.defaultValue; }
  // 0 when continuous; n > 0 for the n + 1 plain values Min, Min + 1, ..., Min + n.
  int32_t StepCount() const { return settings_.stepCount; }
  uint32_t Flags() const { return settings_.flags; }
  int32_t UnitID() const { return settings_.unitID; }
  // Curve factor F of the logarithmic mapping; 0 when linear.
  double LogarithmicFactor() const { return settings_.logarithmicFactor; }

  // Audio thread safe (no lock, no allocation): the value and its mappings.
  double GetNormalized() const;
  double GetPlain() const;
  // NaN and infinity are ignored; other values are clamped to [0, 1].
  void SetNormalized(double value);
  void SetPlain(double plain);
  double Normalize(double plain) const;
  double Denormalize(double normalized) const;

  // Text of the plain value for `normalized`.
  std::string FormatValue(double normalized) const;
  // Normalised value for a typed text; the parameter itself is not changed.
  Result<double> ParseValue(std::string_view text) const;

  // Attaches a smoother that receives every new plain value as its target.
  // Only the first attachment succeeds: a smoother stays for the parameter's
  // lifetime, because the audio thread may be using it.
  bool AttachSmoother(std::unique_ptr<Smoother> smoother);
  Smoother* AttachedSmoother() const;

 private:
  friend class Builder;

  // Everything a Builder fills in; fixed once the parameter is built.
  struct Settings {
    uint32_t id = 0;
    std::string name;
    std::string shortName;
    std::string unit;
    double min = 0;
    double max = 1;
    double defaultValue = 0;
    int32_t stepCount = 0;
    uint32_t flags = kCanAutomate;
    int32_t unitID = 0;
    double logarithmicFactor = 0;
    // ln(1 + logarithmicFactor).
    double logarithmicScale = 0;
    FormatFunc formatFunc;
    ParseFunc parseFunc;
  };

  explicit Parameter(Settings settings);

  Settings settings_;
  // Bit pattern of the normalised value. Written by the host's controller
  // thread, the editor, state loading and the audio thread (automation,
  // programs); read by all of them. Relaxed: the value is a self-contained
  // scalar that publishes no other data, so every access only needs to be
  // atomic, never ordered against other memory.
  std::atomic<uint64_t> value_{0};
  // Owned smoother or null. Set once by AttachSmoother (release, so that a
  // thread that finds it sees it fully built), read by SetNormalized on any
  // thread (acquire); deleted with the parameter.
  std::atomic<Smoother*> smoother_{nullptr};
};

}  // namespace orvane::param
