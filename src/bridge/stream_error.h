// The error of a host stream call that answered something other than kResultOk.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"

namespace orvane::bridge {

// Its cause is StreamFailure, so `Is(err, StreamFailure)` holds for every
// StreamError; As<StreamError>(err) gives the operation and the host's code.
class StreamError final : public ErrorDetail {
 public:
  StreamError(std::string op, int32_t code);

  // "read", "write", "seek" or "tell".
  const std::string& op() const noexcept { return op_; }
  // The host's tresult.
  int32_t code() const noexcept { return code_; }

  // "vst3: stream <op> failed with tresult 0x<code as 8 upper-case hex digits>".
  std::string Message() const override;
  std::span<const Error> Causes() const override { return {&cause_, 1}; }

 private:
  std::string op_;
  int32_t code_;
  Error cause_;
};

// A new StreamError as an error value.
Error NewStreamError(std::string_view op, int32_t code);

}  // namespace orvane::bridge
