// Every call an LV2 host makes into the module runs its body under this guard: a fault is
// logged with its stack and the call answers its failure result; nothing unwinds into the host.
#pragma once

#include <string_view>
#include <utility>

namespace orvane::lv2 {

// Writes "orvane: panic in <operation>: <failure>\n<stack>\n" for the exception in flight; call
// only inside a catch block.
void logCurrentPanic(std::string_view operation) noexcept;

// Runs `body()`; after a fault the call answers `failed`.
template <class T, class Body>
T guarded(std::string_view operation, T failed, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    logCurrentPanic(operation);
    return failed;
  }
}

// The same for calls without a result.
template <class Body>
void guardedVoid(std::string_view operation, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    logCurrentPanic(operation);
  }
}

}  // namespace orvane::lv2
