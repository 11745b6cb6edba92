// Rounding half away from zero, the rule the image passes use for weights and scales.
#pragma once

namespace orvane::render {

inline int RoundToInt(double v) { return static_cast<int>(v < 0.0 ? v - 0.5 : v + 0.5); }

}  // namespace orvane::render
