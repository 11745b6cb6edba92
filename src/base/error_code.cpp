#include "base/error_code.h"

#include <array>
#include <memory>

namespace orvane {
namespace {

constexpr int32_t kFirstNamed = -7;  // kShortWrite
constexpr int32_t kLastNamed = -1;   // kNotImplemented

bool isNamed(int32_t code) { return code >= kFirstNamed && code <= kLastNamed; }

// One body per named code, made on first use and deliberately never freed: an
// error value held by a static object may outlive every other static.
const std::shared_ptr<const ErrorDetail>& namedDetail(int32_t code) {
  using Table = std::array<std::shared_ptr<const ErrorDetail>, kLastNamed - kFirstNamed + 1>;
  static const Table* const table = [] {
    auto* made = new Table;
    for (int32_t c = kFirstNamed; c <= kLastNamed; ++c) {
      (*made)[c - kFirstNamed] = std::make_shared<const CodeError>(c);
    }
    return made;
  }();
  return (*table)[code - kFirstNamed];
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
  const auto* other = dynamic_cast<const CodeError*>(target.detail());
  return other != nullptr && other->code_ == code_;
}

Error ErrorCode(Code code) { return ErrorCode(static_cast<int32_t>(code)); }

Error ErrorCode(int32_t code) {
  if (isNamed(code)) return Error(namedDetail(code));
  return Error(std::make_shared<const CodeError>(code));
}

}  // namespace orvane
