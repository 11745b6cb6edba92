// The process's standard log: one line on standard error, prefixed with the local date and
// time ("2026/12/16 07:25:33 ").
#pragma once

#include <string_view>

namespace orvane::fontstore {

// Writes `message` as one line; a final line feed is added when missing.
void LogLine(std::string_view message);

}  // namespace orvane::fontstore
