// The runtime's numbered error codes: a signed integer with a fixed text,
// returned by the stream layer and by other areas ("not implemented",
// "invalid argument"). An error value made from a code is recognised by its
// code, so `Is(err, NotImplemented)` holds for any error that is or wraps
// code -1, however it was made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace orvane {

// The named codes. Any other value is valid too and reads "unknown error".
enum class Code : int32_t {
  kNotImplemented = -1,
  kInvalidArgument = -2,
  kNilStream = -3,
  kShortRead = -4,
  kInvalidLength = -5,
  kStreamFailure = -6,
  kShortWrite = -7,
};

// The runtime's error code as the body of an error value. Matches() compares
// codes, so two errors with the same code count as the same error.
class CodeError final : public ErrorDetail {
 public:
  explicit CodeError(int32_t code) noexcept : code_(code) {}
  int32_t code() const noexcept { return code_; }
  std::string Message() const override;
  bool Matches(const Error& target) const override;

 private:
  int32_t code_;
};

// The fixed text of `code`; "unknown error" for a value without a name.
std::string_view CodeText(int32_t code) noexcept;

// An error value carrying `code`. The seven named codes each share one body
// made once and never freed, so these never allocate and compare equal (==)
// to each other; other values make a new body.
Error ErrorCode(Code code);
Error ErrorCode(int32_t code);

// A named code as a module constant. It is a literal value (constant
// initialised, so no start-up order between translation units matters) and
// converts to the shared error value on use: `return NilStream;`,
// `Is(err, ShortWrite)`, `Errorf("load: %w", InvalidLength)`.
struct CodeConstant {
  Code code;
  operator Error() const { return ErrorCode(code); }  // NOLINT: implicit by design
};

inline constexpr CodeConstant NotImplemented{Code::kNotImplemented};
inline constexpr CodeConstant InvalidArgument{Code::kInvalidArgument};
inline constexpr CodeConstant NilStream{Code::kNilStream};
inline constexpr CodeConstant ShortRead{Code::kShortRead};
inline constexpr CodeConstant InvalidLength{Code::kInvalidLength};
inline constexpr CodeConstant StreamFailure{Code::kStreamFailure};
inline constexpr CodeConstant ShortWrite{Code::kShortWrite};

}  // namespace orvane
