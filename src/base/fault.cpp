/*
 * Captures call stacks as raw addresses and turns them into text. A Fault records its frames in
 * its constructor, which Panic runs at the throw, and symbols are looked up only when StackTrace
 * is called.
 */
#include "base/fault.h"

#include <execinfo.h>

#include <cstdlib>

namespace orvane::base {
namespace {

std::string describeFrames(void* const* frames, int count) {
  std::string trace;
  char** symbols = backtrace_symbols(frames, count);
  for (int i = 0; i < count; ++i) {
    trace += "\t";
    // The symbol array is null when the lookup fails; each frame then prints as "?".
    trace += symbols ? symbols[i] : "?";
    if (i + 1 < count) trace += "\n";
  }
  // The strings live in the same block as the array, so one free releases everything.
  std::free(symbols);
  return trace;
}

}  // namespace

Fault::Fault(std::string message) : message_(std::move(message)) {
  frameCount_ = backtrace(frames_, static_cast<int>(std::size(frames_)));
}

std::string Fault::StackTrace() const { return describeFrames(frames_, frameCount_); }

void Panic(std::string message) { throw Fault(std::move(message)); }

std::string CurrentStackTrace() {
  void* frames[48];
  const int count = backtrace(frames, static_cast<int>(std::size(frames)));
  return describeFrames(frames, count);
}

}  // namespace orvane::base
