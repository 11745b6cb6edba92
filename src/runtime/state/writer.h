// Byte sinks for the state record, and the in-memory buffer that collects one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace orvane::state {

class Writer {
 public:
  virtual ~Writer() = default;
  // Writes all of `bytes`, or fails.
  virtual Error Write(std::span<const uint8_t> bytes) = 0;
};

// A growable in-memory buffer; writing to it never fails.
class BufferWriter final : public Writer {
 public:
  Error Write(std::span<const uint8_t> bytes) override;

  std::span<const uint8_t> Bytes() const { return bytes_; }
  size_t Size() const { return bytes_.size(); }
  // Hands over the bytes written so far and leaves the buffer empty.
  std::vector<uint8_t> Take();

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace orvane::state
