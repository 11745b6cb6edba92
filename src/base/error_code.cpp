/*
 * Turns signed integer codes into error values and gives each code its text. ErrorCode picks
 * between two sources: codes from -7 to -1 get a shared body built on first use, any other code
 * gets a fresh heap body. Both are CodeError objects, so Matches can compare plain integers
 * whichever source made them.
 */
#include "base/error_code.h"

#include <array>
#include <memory>

namespace orvane {
namespace {

constexpr int32_t kFirstNamed = -7;  // kShortWrite
constexpr int32_t kLastNamed = -1;   // kNotImplemented

bool isNamed(int32_t code) { return code >= kFirstNamed && code <= kLastNamed; }

// One body per named code, in static storage: no allocation, nothing to free
// when the module is unloaded, and the shared pointers own nothing.
const std::shared_ptr<const ErrorDetail>& namedDetail(int32_t code) {
  struct Bodies {
    // The order matters: slot i must hold code i - 7, because the lookup below computes its index
    // from the code.
    std::array<CodeError, kLastNamed - kFirstNamed + 1> details{
        CodeError(-7), CodeError(-6), CodeError(-5), CodeError(-4),
        CodeError(-3), CodeError(-2), CodeError(-1)};
    std::array<std::shared_ptr<const ErrorDetail>, kLastNamed - kFirstNamed + 1> pointers;
    Bodies() {
      for (size_t i = 0; i < details.size(); ++i) {
        // The aliasing constructor with an empty owner stores the address without a reference
        // count. The addresses point into this same object, so Bodies must never be copied or
        // moved.
        pointers[i] =
            std::shared_ptr<const ErrorDetail>(std::shared_ptr<const ErrorDetail>(), &details[i]);
      }
    }
  };
  static const Bodies bodies;
  // Valid only for codes that pass isNamed. For example, -5 gives index -5 - (-7) = 2, the slot of
  // CodeError(-5).
  return bodies.pointers[code - kFirstNamed];
}

}  // namespace

std::string_view CodeText(int32_t code) noexcept {
  switch (static_cast<Code>(code)) {
    case Code::kNotImplemented:
      return "not implemented";
    case Code::kInvalidArgument:
      return "invalid argument";
    case Code::kNilStream:
      return "nil stream";
    case Code::kShortRead:
      return "short read";
    case Code::kInvalidLength:
      return "invalid length";
    case Code::kStreamFailure:
      return "stream failure";
    case Code::kShortWrite:
      return "short write";
  }
  return "unknown error";
}

std::string CodeError::Message() const { return std::string(CodeText(code_)); }

bool CodeError::Matches(const Error& target) const {
  // A success value or a sentinel has no detail, so the cast yields null and the answer is false.
  const auto* other = dynamic_cast<const CodeError*>(target.detail());
  return other != nullptr && other->code_ == code_;
}

Error ErrorCode(Code code) { return ErrorCode(static_cast<int32_t>(code)); }

Error ErrorCode(int32_t code) {
  if (isNamed(code)) return Error(namedDetail(code));
  return Error(std::make_shared<const CodeError>(code));
}

}  // namespace orvane
