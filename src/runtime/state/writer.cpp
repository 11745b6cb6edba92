/*
 * Collects writes by appending them to one vector, which Take swaps for an empty one.
 */
#include "runtime/state/writer.h"

#include <utility>

namespace orvane::state {

Error BufferWriter::Write(std::span<const uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return {};
}

std::vector<uint8_t> BufferWriter::Take() { return std::exchange(bytes_, {}); }

}  // namespace orvane::state
