// The fault guard: every host call that reaches the runtime runs its body
// under it. A fault escaping the body is logged with its stack and answered
// with the operation's failure or default result; it never unwinds into the host.
#pragma once

#include <string_view>
#include <utility>

#include "base/panic_log.h"
#include "vst3/types.h"

namespace orvane::bridge {

// Runs `body(result)`; after a fault the operation answers whatever `result`
// held when it struck (its default unless the body had set it).
template <class T, class Body>
T recoverPanic(std::string_view operation, T result, Body&& body) noexcept {
  try {
    std::forward<Body>(body)(result);
  } catch (...) {
    base::LogCurrentPanic(operation);
  }
  return result;
}

// Runs `body()` for a status; a fault makes the status kResultFalse.
template <class Body>
vst3::tresult recoverPanicResult(std::string_view operation, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    base::LogCurrentPanic(operation);
    return vst3::kResultFalse;
  }
}

}  // namespace orvane::bridge
