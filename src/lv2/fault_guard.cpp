/*
 * Reports the exception being handled to standard error as one message with operation, failure
 * text and stack, falling back to separate writes when building that message throws.
 */
#include "lv2/fault_guard.h"

#include <exception>
#include <string>

#include "base/fault.h"
#include "base/log.h"

namespace orvane::lv2 {

void logCurrentPanic(std::string_view operation) noexcept {
  try {
    std::string failure = "unknown exception";
    std::string stack;
    try {
      // The bare rethrow needs an exception in flight: called outside a catch handler, it ends the
      // process through std::terminate.
      throw;
    } catch (const base::Fault& fault) {
      failure = fault.what();
      stack = fault.StackTrace();
    } catch (const std::exception& error) {
      failure = error.what();
      stack = base::CurrentStackTrace();
    } catch (...) {
      stack = base::CurrentStackTrace();
    }
    base::WriteStderr("orvane: panic in " + std::string(operation) + ": " + failure + "\n" + stack +
                      "\n");
  } catch (...) {
    // Out of memory while reporting: say what we can without allocating.
    base::WriteStderr("orvane: panic in ");
    base::WriteStderr(operation);
    base::WriteStderr("\n");
  }
}

}  // namespace orvane::lv2
