// How a fuzz target reports a broken promise of the code it drives.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace orvane::fuzz {

// Prints `what` and aborts, so that libFuzzer records the input as a crash.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace orvane::fuzz
