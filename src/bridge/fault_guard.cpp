/*
 * Reports an exception on standard error as one text holding the operation, the failure and a
 * stack: logCurrentPanic sorts the exception in flight by type and logPanic writes the result.
 */
#include "bridge/fault_guard.h"

#include <exception>
#include <string>

#include "base/fault.h"
#include "base/log.h"

namespace orvane::bridge {

void logPanic(std::string_view operation, std::string_view failure,
              std::string_view stack) noexcept {
  try {
    std::string line = "orvane: panic in ";
    line += operation;
    line += ": ";
    line += failure;
    line += "\n";
    line += stack;
    line += "\n";
    base::WriteStderr(line);
  } catch (...) {
    // Out of memory while reporting: say what we can without allocating.
    base::WriteStderr("orvane: panic in ");
    base::WriteStderr(operation);
    base::WriteStderr("\n");
  }
}

// Call only from inside a catch block: with no exception being handled, the bare `throw` ends the
// process. The outer catch covers a failure while the report's parts are gathered.
void logCurrentPanic(std::string_view operation) noexcept {
  try {
    try {
      throw;
    } catch (const base::Fault& fault) {
      logPanic(operation, fault.what(), fault.StackTrace());
    } catch (const std::exception& failure) {
      logPanic(operation, failure.what(), base::CurrentStackTrace());
    } catch (...) {
      logPanic(operation, "unknown exception", base::CurrentStackTrace());
    }
  } catch (...) {
    logPanic(operation, "unreportable failure", "");
  }
}

}  // namespace orvane::bridge
