// The fixed errors of the parameter model. Wrapping errors keep them as causes,
// so callers test for them with Is().
#pragma once

#include "base/error.h"

namespace orvane {

inline constexpr Sentinel ErrInvalidNumber{"invalid number"};
inline constexpr Sentinel ErrUnknownOption{"unknown option"};
inline constexpr Sentinel ErrMissingName{"parameter name must not be empty"};
inline constexpr Sentinel ErrInvalidRange{"parameter max must be greater than min"};
inline constexpr Sentinel ErrInvalidCurveFactor{"invalid logarithmic curve factor"};
inline constexpr Sentinel ErrInvalidStepCount{"invalid step count"};
inline constexpr Sentinel ErrNoOptions{"choice parameter requires at least one option"};
inline constexpr Sentinel ErrDuplicateID{"parameter ID already registered"};

}  // namespace orvane
