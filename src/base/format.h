// Message formatting with the verbs every error text uses:
//   %d  a decimal integer
//   %s  a text (an error prints its message)
//   %q  a text in double quotes with backslash escapes
//   %v  a value in its default form: floats in their shortest exact form
//   %w  the message of a wrapped error (Errorf keeps it as the cause)
//   %%  a percent sign
// Formatting never depends on the process's locale.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace orvane {
class Error;
class Sentinel;
}  // namespace orvane

namespace orvane::base {

// One argument of a message pattern; it borrows what it refers to for the call.
class FormatArg {
 public:
  enum class Kind { kSigned, kUnsigned, kFloat, kText, kError };

  template <class T>
  requires(std::is_integral_v<T>&& std::is_signed_v<T>) FormatArg(T value)
      : kind_(Kind::kSigned), signed_(value) {}
  template <class T>
  requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, bool>)
      FormatArg(T value)
      : kind_(Kind::kUnsigned), unsigned_(value) {}
  FormatArg(bool value) : kind_(Kind::kText), text_(value ? "true" : "false") {}
  FormatArg(double value) : kind_(Kind::kFloat), float_(value) {}
  FormatArg(float value) : kind_(Kind::kFloat), float_(value) {}
  FormatArg(std::string_view value) : kind_(Kind::kText), text_(value) {}
  FormatArg(const char* value) : kind_(Kind::kText), text_(value) {}
  FormatArg(const std::string& value) : kind_(Kind::kText), text_(value) {}
  FormatArg(const Error& value) : kind_(Kind::kError), error_(&value) {}

  Kind kind() const { return kind_; }
  int64_t signedValue() const { return signed_; }
  uint64_t unsignedValue() const { return unsigned_; }
  double floatValue() const { return float_; }
  std::string_view text() const { return text_; }
  const Error* error() const { return error_; }

 private:
  Kind kind_;
  union {
    int64_t signed_;
    uint64_t unsigned_;
    double float_;
    const Error* error_;
  };
  std::string_view text_;
};

// Fills `pattern` with `args`; a verb without an argument prints "%!v(MISSING)",
// extra arguments are appended as "%!(EXTRA ...)", so a bad pattern never faults.
std::string FormatList(std::string_view pattern, std::initializer_list<FormatArg> args);

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return FormatList(pattern, {FormatArg(args)...});
}

// The text in double quotes; quotes, backslashes, control characters and
// bytes that are not UTF-8 are escaped.
std::string Quote(std::string_view text);

// The shortest text that reads back as exactly `value`; exponent form below
// 1e-4 and from 1e21 up ("1e+21"), "NaN", "+Inf", "-Inf".
std::string FormatFloat(double value);

}  // namespace orvane::base
