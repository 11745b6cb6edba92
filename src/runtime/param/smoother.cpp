/*
 * Holds a target and a flag in atomics, so setting and smoothing threads share them without a
 * lock.
 */
#include "runtime/param/smoother.h"

#include <bit>
#include <cmath>

namespace orvane::param {

Smoother::Smoother(double initialTarget, double threshold)
    : target_(std::bit_cast<uint64_t>(initialTarget)), threshold_(threshold) {}

void Smoother::SetTarget(double target) {
  if (!std::isfinite(target)) return;
  // Distance is measured from the stored target, so small steps add up: at threshold 0.1 from 0.5,
  // 0.55 is ignored but 0.65 is accepted.
  if (std::abs(target - Target()) < Threshold()) return;
  target_.store(std::bit_cast<uint64_t>(target), std::memory_order_release);
  smoothing_.store(true, std::memory_order_release);
}

double Smoother::Target() const {
  return std::bit_cast<double>(target_.load(std::memory_order_acquire));
}

bool Smoother::IsSmoothing() const { return smoothing_.load(std::memory_order_acquire); }

void Smoother::FinishSmoothing() { smoothing_.store(false, std::memory_order_release); }

}  // namespace orvane::param
