// The runtime error codes the component answers with. They are the runtime's
// numbered codes, so `Is(err, NotImplemented)` holds for them everywhere.
#pragma once

#include "base/error_code.h"

namespace orvane {

// A host call with an argument the instance cannot accept: an unknown parameter ID or index,
// bus arrangements other than the current ones, an invalid program selection.
inline constexpr CodeConstant ErrInvalidArgument = InvalidArgument;
// An operation the component does not offer.
inline constexpr CodeConstant ErrNotImplemented = NotImplemented;

}  // namespace orvane
