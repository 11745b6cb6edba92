/*
 * Reports a caught exception on standard error without letting another one escape. LogCurrentPanic
 * rethrows the exception in flight to find its type, then passes its text and a stack to LogPanic,
 * which assembles the report before writing it.
 */
#include "base/panic_log.h"

#include <exception>
#include <string>

#include "base/fault.h"
#include "base/log.h"

namespace orvane::base {

void LogPanic(std::string_view operation, std::string_view failure,
              std::string_view stack) noexcept {
  try {
    std::string line = "orvane: panic in ";
    line += operation;
    line += ": ";
    line += failure;
    line += "\n";
    line += stack;
    line += "\n";
    WriteStderr(line);
  } catch (...) {
    // Out of memory while reporting: say what we can without allocating.
    WriteStderr("orvane: panic in ");
    WriteStderr(operation);
    WriteStderr("\n");
  }
}

void LogCurrentPanic(std::string_view operation) noexcept {
  try {
    try {
      // Without an exception in flight, a bare throw calls std::terminate.
      throw;
    } catch (const Fault& fault) {
      LogPanic(operation, fault.what(), fault.StackTrace());
    } catch (const std::exception& failure) {
      LogPanic(operation, failure.what(), CurrentStackTrace());
    } catch (...) {
      LogPanic(operation, "unknown exception", CurrentStackTrace());
    }
  } catch (...) {
    // Reached when preparing the report throws, for instance while building the stack text.
    LogPanic(operation, "unreportable failure", "");
  }
}

}  // namespace orvane::base
