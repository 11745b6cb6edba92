// The report of a fault that a host boundary's guard caught: one write to standard error, so
// that lines from other threads do not interleave with it.
#pragma once

#include <string_view>

namespace orvane::base {

// Writes "orvane: panic in <operation>: <failure>\n<stack>\n" to standard error.
void LogPanic(std::string_view operation, std::string_view failure,
              std::string_view stack) noexcept;

// Logs the exception in flight (a Fault with the stack where it was raised, anything else with
// the current stack); call only inside a catch block.
void LogCurrentPanic(std::string_view operation) noexcept;

}  // namespace orvane::base
