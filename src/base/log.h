// Logging: single lines on standard error, nothing else.
#pragma once

#include <string_view>

namespace orvane::base {

// Writes `text` to standard error in one write, so lines of several threads
// do not interleave.
void WriteStderr(std::string_view text);

}  // namespace orvane::base
