// The one-time notice that captions use the embedded fallback fonts.
#pragma once

#include <string_view>

namespace orvane::fontstore {

// Logs, once per product name for the life of the process, that this build has no font files
// of its own and that captions use Liberation Sans. Safe to call from any thread.
void Fallback(std::string_view product);

}  // namespace orvane::fontstore
