// The project's version: set once, as the CMake project version, and reported everywhere (the
// classes' versions, moduleinfo.json, the package, the host tool).
#pragma once

namespace orvane::base {

// "1.0.0": major.minor.patch.
extern const char kVersion[];

}  // namespace orvane::base
