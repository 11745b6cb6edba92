// Faults: failures that should never happen (a broken invariant, an index out
// of range, a corrupt embedded item). A fault is thrown, carries the stack of
// the place that raised it, and is caught by the host boundary's fault guard.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace orvane::base {

class Fault : public std::exception {
 public:
  explicit Fault(std::string message);
  const char* what() const noexcept override { return message_.c_str(); }
  // The stack where the fault was raised, one frame per line.
  std::string StackTrace() const;

 private:
  std::string message_;
  void* frames_[48];
  int frameCount_ = 0;
};

// Raises a fault with `message`.
[[noreturn]] void Panic(std::string message);

// The stack of the calling thread, one frame per line.
std::string CurrentStackTrace();

}  // namespace orvane::base
