// Makes parameters. Each operation returns the same builder so calls chain;
// configuration errors are collected and reported together by TryBuild.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "runtime/param/parameter.h"

namespace orvane::param {

struct ChoiceOption;

class Builder {
 public:
  Builder& ShortName(std::string_view name);
  // Plain values at normalised 0 and 1; checked when building.
  Builder& Range(double minVal, double maxVal);
  // Curve factor F > 0 of plain = Min + (Max - Min) * ((1 + F)^n - 1) / F.
  Builder& Logarithmic(double factor);
  // The default as a plain value (0 unless set).
  Builder& Default(double value);
  Builder& Steps(int32_t count);
  // Either callback may be empty.
  Builder& Formatter(FormatFunc format, ParseFunc parse);
  Builder& AddFlags(uint32_t flags);

  // A new parameter set to its default, and the configuration errors joined in
  // the order they occurred. The parameter is made even when the
  // configuration is invalid; the builder can build again.
  Result<std::shared_ptr<Parameter>> TryBuild() const;
  // TryBuild without the configuration errors.
  std::shared_ptr<Parameter> Build() const;

 private:
  friend Builder New(uint32_t id, std::string_view name);
  friend Builder Choice(uint32_t id, std::string_view name, std::span<const ChoiceOption> options);

  Builder(uint32_t id, std::string_view name);
  Error validate() const;

  Parameter::Settings settings_;
  double rawDefault_ = 0;
  std::vector<Error> errs_;
};

// A builder for a continuous parameter with ID `id`, Name and ShortName `name`,
// range 0..1, flag kCanAutomate.
Builder New(uint32_t id, std::string_view name);

}  // namespace orvane::param
