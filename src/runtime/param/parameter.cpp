/*
 * Converts between normalised and plain values and shares the current one between threads as an
 * atomic bit pattern. Only the normalised value is stored; plain values are computed from it on
 * demand. Both setters end in SetNormalized, which also passes the new plain value to an attached
 * smoother.
 */
#include "runtime/param/parameter.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "runtime/param/float_text.h"

namespace orvane::param {
namespace {

// Below this curve factor the logarithmic mapping is numerically linear.
constexpr double kMinCurveFactor = 0x1p-52;

// Clamps to [0, 1]; a NaN stays NaN.
double clampUnit(double value) {
  if (value < 0) return 0;
  if (value > 1) return 1;
  return value;
}

}  // namespace

Parameter::Parameter(Settings settings) : settings_(std::move(settings)) {}

Parameter::~Parameter() { delete smoother_.load(std::memory_order_acquire); }

double Parameter::GetNormalized() const {
  return std::bit_cast<double>(value_.load(std::memory_order_relaxed));
}

double Parameter::GetPlain() const { return Denormalize(GetNormalized()); }

void Parameter::SetNormalized(double value) {
  if (!std::isfinite(value)) return;
  value_.store(std::bit_cast<uint64_t>(clampUnit(value)), std::memory_order_relaxed);
  if (Smoother* smoother = smoother_.load(std::memory_order_acquire)) {
    // Denormalize clamps as well, so the raw argument yields the same target as the stored value.
    smoother->SetTarget(Denormalize(value));
  }
}

void Parameter::SetPlain(double plain) {
  // Checked before the conversion, because Normalize turns NaN into 0, which SetNormalized would
  // accept.
  if (!std::isfinite(plain)) return;
  SetNormalized(Normalize(plain));
}

double Parameter::Normalize(double plain) const {
  if (std::isnan(plain)) return 0;
  const Settings& s = settings_;
  // Steps are 1 apart, so the step count serves as the span: min 10, 4 steps and plain 12 give
  // 0.5. The result is not snapped to a step; Denormalize does the rounding.
  if (s.stepCount > 0) return clampUnit((plain - s.min) / s.stepCount);
  if (s.max <= s.min) return 0;
  const double u = clampUnit((plain - s.min) / (s.max - s.min));
  // The inverse of the curve in Denormalize. With factor 3, u = 1/3 gives ln 2 / ln 4 = 0.5, and
  // 0.5 maps back to 1/3. The ends skip the curve and stay exact.
  if (s.logarithmicFactor > kMinCurveFactor && u > 0 && u < 1) {
    return std::log1p(u * s.logarithmicFactor) / s.logarithmicScale;
  }
  return u;
}

double Parameter::Denormalize(double normalized) const {
  const Settings& s = settings_;
  const double n = std::isnan(normalized) ? 0.0 : clampUnit(normalized);
  // std::round goes half away from zero: half a step rounds up.
  if (s.stepCount > 0) return std::round(n * s.stepCount) + s.min;
  if (!(s.logarithmicFactor > 0)) return n * (s.max - s.min) + s.min;
  // Both ends return the bounds themselves, free of rounding error.
  if (n == 0) return s.min;
  if (n == 1) return s.max;
  double x = n;
  if (s.logarithmicFactor > kMinCurveFactor) {
    x = clampUnit(std::expm1(n * s.logarithmicScale) / s.logarithmicFactor);
  }
  // Rounding in the sum could land just above the maximum, hence the cap.
  return std::min(x * (s.max - s.min) + s.min, s.max);
}

std::string Parameter::FormatValue(double normalized) const {
  const double plain = Denormalize(normalized);
  if (settings_.formatFunc) return settings_.formatFunc(plain);
  return FormatFixed(plain, settings_.stepCount > 0 ? 0 : 2);
}

Result<double> Parameter::ParseValue(std::string_view text) const {
  Result<double> plain = settings_.parseFunc ? settings_.parseFunc(text) : ParseFloat(text);
  if (plain.error) return {0, plain.error};
  return {Normalize(plain.value), Error()};
}

bool Parameter::AttachSmoother(std::unique_ptr<Smoother> smoother) {
  if (!smoother) return false;
  Smoother* expected = nullptr;
  // Release publishes the finished smoother to threads that load the pointer with acquire. If one
  // is already attached, the new smoother is destroyed with the argument.
  if (!smoother_.compare_exchange_strong(expected, smoother.get(), std::memory_order_release,
                                         std::memory_order_relaxed)) {
    return false;
  }
  // Ownership has passed to smoother_, and the destructor deletes it.
  smoother.release();
  return true;
}

Smoother* Parameter::AttachedSmoother() const { return smoother_.load(std::memory_order_acquire); }

}  // namespace orvane::param
