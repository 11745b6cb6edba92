// Every call an LV2 host makes into the module runs its body under this guard: a fault is
// logged with its stack and the call answers its failure result; nothing unwinds into the host.
#pragma once

#include <string_view>
#include <utility>

#include "base/panic_log.h"

namespace orvane::lv2 {

// Runs `body()`; after a fault the call answers `failed`.
template <class T, class Body>
T guarded(std::string_view operation, T failed, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    base::LogCurrentPanic(operation);
    return failed;
  }
}

// The same for calls without a result.
template <class Body>
void guardedVoid(std::string_view operation, Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    base::LogCurrentPanic(operation);
  }
}

}  // namespace orvane::lv2
