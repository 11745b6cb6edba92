// The fixed errors of the component. The host boundary maps them to its own result codes.
#pragma once

#include "base/error.h"

namespace orvane {

// A host call with an argument the instance cannot accept: an unknown parameter ID or index,
// bus arrangements other than the current ones, an invalid program selection.
inline constexpr Sentinel ErrInvalidArgument{"invalid argument"};
// An operation the component does not offer.
inline constexpr Sentinel ErrNotImplemented{"not implemented"};

}  // namespace orvane
