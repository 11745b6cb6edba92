// The floating-point values the parameter tests feed in where hosts send nonsense.
#pragma once

#include <limits>

namespace orvane::param::special {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace orvane::param::special
