// The runtime's view of one host stream, lent for a single setState or
// getState call: read, write, seek, tell, and reading the rest of the stream
// into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"
#include "vst3/stream.h"

namespace orvane::bridge {

// Used only during the host call that supplied the stream, on that call's
// thread; it takes no reference and no lock. Every operation on a wrapper of
// a null stream fails with NilStream.
class StreamWrapper {
 public:
  // ReadAll never returns more than this (256 MiB).
  static constexpr int64_t kMaxReadAllBytes = 268435456;
  // The read size of ReadAll on a stream that cannot tell or seek.
  static constexpr size_t kChunkBytes = 4096;

  explicit StreamWrapper(vst3::IBStream* stream) noexcept : stream_(stream) {}
  vst3::IBStream* stream() const noexcept { return stream_; }

  // Reads up to min(buffer size, 2^31 - 1) bytes in one host call; fewer
  // bytes than asked is not an error.
  Result<int32_t> Read(std::span<uint8_t> buffer) const;
  // Hands min(buffer size, 2^31 - 1) bytes to the host in one call; a host
  // that takes fewer gives that count together with ShortWrite.
  Result<int32_t> Write(std::span<const uint8_t> buffer) const;
  // `mode` is the host's seek mode: 0 from the start, 1 from the current
  // position, 2 from the end. Returns the new position.
  Result<int64_t> Seek(int64_t position, int32_t mode) const;
  Result<int64_t> Tell() const;
  // Everything from the current position to the end. A seekable stream is
  // measured first and read into one buffer of that size; one that cannot
  // tell or seek is read in chunks of kChunkBytes. Longer than
  // kMaxReadAllBytes: InvalidLength.
  Result<std::vector<uint8_t>> ReadAll() const;

 private:
  Result<std::vector<uint8_t>> readChunks() const;

  vst3::IBStream* stream_;
};

}  // namespace orvane::bridge
