// The fixed errors of the renderer's image operations.
#pragma once

#include "base/error.h"

namespace orvane {

inline constexpr Sentinel ErrImageNil{"image is nil"};
inline constexpr Sentinel ErrInvalidSourceRect{"invalid source rectangle bounds"};
inline constexpr Sentinel ErrImageBufferNil{"image or image buffer is nil"};
inline constexpr Sentinel ErrParallelogramSize{"parallelogram must have exactly 6 elements"};

}  // namespace orvane
