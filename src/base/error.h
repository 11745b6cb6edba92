// Error values: empty on success, otherwise a message with a chain of causes
// that callers can test for a particular error underneath (Is).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"

namespace orvane {

class Error;

// A fixed error value: a module constant with a fixed text, recognised by its
// identity. Declare one as `inline constexpr Sentinel ErrName{"text"};`.
class Sentinel {
 public:
  constexpr explicit Sentinel(std::string_view text) : text_(text) {}
  Sentinel(const Sentinel&) = delete;
  Sentinel& operator=(const Sentinel&) = delete;
  constexpr std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
};

// The body of an error that is not a bare sentinel: a wrapped or joined error,
// or a typed error of an area (a stream failure with its host code, ...).
class ErrorDetail {
 public:
  virtual ~ErrorDetail() = default;
  virtual std::string Message() const = 0;
  // The errors this one wraps: the "%w" causes, or the members of a join.
  virtual std::span<const Error> Causes() const { return {}; }
  // Whether this error counts as `target` beyond identity (a numeric code
  // equal to the target's, say). Identity is always tested first.
  virtual bool Matches(const Error& target) const;
};

class [[nodiscard]] Error {
 public:
  // Success.
  Error() = default;
  // A fixed error; implicit so that `return ErrSomething;` reads naturally.
  Error(const Sentinel& sentinel) noexcept : sentinel_(&sentinel) {}
  explicit Error(std::shared_ptr<const ErrorDetail> detail) noexcept : detail_(std::move(detail)) {}

  // True when this is a failure.
  explicit operator bool() const noexcept { return sentinel_ != nullptr || detail_ != nullptr; }
  bool ok() const noexcept { return !*this; }

  // The full text; empty on success.
  std::string Message() const;
  std::span<const Error> Causes() const;

  const Sentinel* sentinel() const noexcept { return sentinel_; }
  const ErrorDetail* detail() const noexcept { return detail_.get(); }

  // Identity: the same sentinel, or the same error object.
  friend bool operator==(const Error& a, const Error& b) noexcept {
    return a.sentinel_ == b.sentinel_ && a.detail_ == b.detail_;
  }

 private:
  const Sentinel* sentinel_ = nullptr;
  std::shared_ptr<const ErrorDetail> detail_;
};

// A value together with the error of the operation that made it.
template <class T>
struct [[nodiscard]] Result {
  T value{};
  Error error;
};

// A new error with a fixed text of its own (not a sentinel: each call is a new identity).
Error NewError(std::string_view text);

// A new error whose text is `pattern` filled with `args` (see base/format.h);
// every Error passed for a "%w" verb stays reachable as a cause.
Error ErrorfList(std::string_view pattern, std::initializer_list<base::FormatArg> args);

template <class... Args>
Error Errorf(std::string_view pattern, const Args&... args) {
  return ErrorfList(pattern, {base::FormatArg(args)...});
}

// Joins the failures among `errors` into one error whose text is theirs
// separated by newlines, each one reachable; success when none failed, the
// error itself when exactly one failed.
Error Join(std::span<const Error> errors);
inline Error Join(std::initializer_list<Error> errors) {
  return Join(std::span<const Error>(errors.begin(), errors.size()));
}

// Whether `err` or any error in its chain is `target`.
bool Is(const Error& err, const Error& target);

// The first error of type T in the chain of `err`, or null.
template <class T>
const T* As(const Error& err) {
  if (!err) return nullptr;
  if (auto* found = dynamic_cast<const T*>(err.detail())) return found;
  for (const Error& cause : err.Causes()) {
    if (auto* found = As<T>(cause)) return found;
  }
  return nullptr;
}

}  // namespace orvane
