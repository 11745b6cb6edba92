// How frames are cut into PutImage requests that fit the server's request limit.
#pragma once

#include <cstdint>

namespace orvane::ui::native {

// The PutImage header is 24 bytes; the rest of the server's maximum request
// length (in 4-byte units) is image payload.
inline int requestPayload(uint32_t maxRequestLength) {
  return static_cast<int>(int64_t{maxRequestLength} * 4 - 24);
}

// Rows of `stride` bytes per PutImage request, at least 1.
inline int rowsPerRequest(int payload, int stride) {
  if (stride <= 0) return 1;
  const int rows = payload / stride;
  return rows < 1 ? 1 : rows;
}

}  // namespace orvane::ui::native
