// Byte sources for the state record: the reader over a byte array that the host's bytes
// arrive in, the reader limited to one custom block, and the helpers that read exact lengths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/error.h"

namespace orvane::state {

class Reader {
 public:
  virtual ~Reader() = default;
  // Reads up to `buffer.size()` bytes and returns how many it read. At the end of the data it
  // returns 0 with ErrEOF; a count of 0 without an error is taken as the end as well.
  virtual Result<size_t> Read(std::span<uint8_t> buffer) = 0;
};

// Reads a byte array that outlives it, front to back.
class ByteReader final : public Reader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  Result<size_t> Read(std::span<uint8_t> buffer) override;

  // Bytes not read yet.
  size_t Remaining() const { return bytes_.size() - offset_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
};

// Reads at most `limit` bytes of another reader, then reports ErrEOF: a custom block's reader
// cannot read past the end of the block.
class LimitedReader final : public Reader {
 public:
  LimitedReader(Reader& source, uint64_t limit) : source_(source), remaining_(limit) {}
  Result<size_t> Read(std::span<uint8_t> buffer) override;

  // Bytes of the limit not read yet.
  uint64_t Remaining() const { return remaining_; }

 private:
  Reader& source_;
  uint64_t remaining_;
};

// Fills all of `buffer`: ErrEOF when the data ended before the first byte, ErrUnexpectedEOF
// when it ended after some, or the reader's own error.
Error ReadFull(Reader& reader, std::span<uint8_t> buffer);

// Reads and drops exactly `count` bytes, with the errors of ReadFull.
Error Discard(Reader& reader, uint64_t count);

// Reads and drops everything up to the end of the data; fails only with the reader's own errors.
Error DiscardAll(Reader& reader);

}  // namespace orvane::state
