#include "base/version.h"

namespace orvane::base {

// ORVANE_VERSION comes from the build (the CMake project version), to this one file only.
const char kVersion[] = ORVANE_VERSION;

}  // namespace orvane::base
