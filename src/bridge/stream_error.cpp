#include "bridge/stream_error.h"

#include <cstdio>
#include <memory>

#include "base/error_code.h"

namespace orvane::bridge {

StreamError::StreamError(std::string op, int32_t code)
    : op_(std::move(op)), code_(code), cause_(StreamFailure) {}

std::string StreamError::Message() const {
  // The code is read as an unsigned 32-bit number: kNoInterface prints as 0xFFFFFFFF.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(static_cast<uint32_t>(code_)));
  return "vst3: stream " + op_ + " failed with tresult 0x" + hex;
}

Error NewStreamError(std::string_view op, int32_t code) {
  return Error(std::make_shared<const StreamError>(std::string(op), code));
}

}  // namespace orvane::bridge
