/*
 * Gathers settings through chained calls and turns them into parameters. A setter that can judge
 * its argument alone keeps the old setting and records an error when it is bad. Rules that relate
 * several settings wait for validate, so the calls may come in any order.
 */
#include "runtime/param/builder.h"

#include <cmath>

#include "runtime/param/errors.h"

namespace orvane::param {

Builder::Builder(uint32_t id, std::string_view name) {
  settings_.id = id;
  settings_.name = name;
  settings_.shortName = name;
}

Builder New(uint32_t id, std::string_view name) { return Builder(id, name); }

Builder& Builder::ShortName(std::string_view name) {
  settings_.shortName = name;
  return *this;
}

Builder& Builder::Range(double minVal, double maxVal) {
  settings_.min = minVal;
  settings_.max = maxVal;
  return *this;
}

Builder& Builder::Logarithmic(double factor) {
  // Zero is refused too, so this call cannot switch a curve back to linear. The factor and its
  // logarithm change together because the mappings in Parameter use both.
  if (std::isfinite(factor) && factor > 0) {
    settings_.logarithmicFactor = factor;
    settings_.logarithmicScale = std::log1p(factor);
  } else {
    errs_.push_back(Errorf("factor %v: %w", factor, ErrInvalidCurveFactor));
  }
  return *this;
}

Builder& Builder::Default(double value) {
  if (std::isfinite(value)) {
    rawDefault_ = value;
  } else {
    errs_.push_back(Errorf("default value %v: %w", value, ErrInvalidNumber));
  }
  return *this;
}

Builder& Builder::Steps(int32_t count) {
  if (count >= 0) {
    settings_.stepCount = count;
  } else {
    errs_.push_back(Errorf("step count %d: %w", count, ErrInvalidStepCount));
  }
  return *this;
}

Builder& Builder::Formatter(FormatFunc format, ParseFunc parse) {
  settings_.formatFunc = std::move(format);
  settings_.parseFunc = std::move(parse);
  return *this;
}

Builder& Builder::AddFlags(uint32_t flags) {
  settings_.flags |= flags;
  return *this;
}

Result<std::shared_ptr<Parameter>> Builder::TryBuild() const {
  // The parameter gets its own copy of the settings, so later builder calls do not affect it. The
  // constructor is private, which rules out std::make_shared.
  std::shared_ptr<Parameter> param(new Parameter(settings_));
  // Normalizing needs the final range, steps and curve, so the plain default is converted only
  // now. A linear range of 0 to 10 with default 5 gives 0.5; a default outside the range ends up
  // at the nearer end.
  param->settings_.defaultValue = param->Normalize(rawDefault_);
  param->SetNormalized(param->settings_.defaultValue);
  return {std::move(param), validate()};
}

std::shared_ptr<Parameter> Builder::Build() const { return TryBuild().value; }

Error Builder::validate() const {
  const Parameter::Settings& s = settings_;
  std::vector<Error> errs = errs_;
  if (s.name.empty()) errs.push_back(ErrMissingName);
  // Written as "not greater" so that a NaN bound counts as an invalid range.
  if (!(s.max > s.min)) {
    errs.push_back(Errorf("%q: min %v, max %v: %w", s.name, s.min, s.max, ErrInvalidRange));
  }
  // Steps are exactly 1 apart: a range of 0 to 4 needs 4 steps, which makes five values.
  if (s.stepCount > 0 && static_cast<double>(s.stepCount) != s.max - s.min) {
    errs.push_back(Errorf("%q: range %v..%v does not span %d steps: %w", s.name, s.min, s.max,
                          s.stepCount, ErrInvalidStepCount));
  }
  if (s.logarithmicFactor > 0) {
    if (s.stepCount > 0) {
      errs.push_back(Errorf("%q: logarithmic normalization requires a continuous parameter: %w",
                            s.name, ErrInvalidStepCount));
    }
    // Finite bounds can still have an infinite span: -1e308 to 1e308 overflows a double.
    if (!std::isfinite(s.max - s.min)) {
      errs.push_back(Errorf("%q: logarithmic normalization requires a finite range span: %w",
                            s.name, ErrInvalidRange));
    }
  }
  return Join(errs);
}

}  // namespace orvane::param
