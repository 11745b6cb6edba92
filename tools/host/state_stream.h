// A host's IBStream for state: memory-backed and seekable, as hosts lend one to getState and
// setState. Knobs make it misbehave the ways real hosts' streams do (no tell or seek, failing or
// short reads and writes), and counters show how a module used it. The object belongs to its
// creator; its reference count is only counted.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "vst3/stream.h"

namespace orvane::host {

class StateStream {
 public:
  // An empty stream at position 0.
  StateStream();
  // A stream holding `bytes`, at position 0.
  explicit StateStream(std::span<const uint8_t> bytes);
  StateStream(const StateStream&) = delete;
  StateStream& operator=(const StateStream&) = delete;

  vst3::IBStream* face() { return &face_.iface; }

  // Everything written or given so far.
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  int64_t Position() const { return position_; }
  // Back to position 0 (for handing the same bytes to a second call).
  void Rewind() { position_ = 0; }

  // What tell / seek / read / write answer from now on; anything but kResultOk does nothing
  // else. kResultOk restores the normal behaviour.
  void SetTellResult(vst3::tresult result) { tellResult_ = result; }
  void SetSeekResult(vst3::tresult result) { seekResult_ = result; }
  void SetReadResult(vst3::tresult result) { readResult_ = result; }
  void SetWriteResult(vst3::tresult result) { writeResult_ = result; }
  // At most this many bytes per read (write) call, with kResultOk; negative: no limit.
  void SetReadLimit(int32_t bytes) { readLimit_ = bytes; }
  void SetWriteLimit(int32_t bytes) { writeLimit_ = bytes; }

  // The numBytes of every read (write) call, in order.
  const std::vector<int32_t>& ReadRequests() const { return readRequests_; }
  const std::vector<int32_t>& WriteRequests() const { return writeRequests_; }
  int TellCalls() const { return tellCalls_; }
  int SeekCalls() const { return seekCalls_; }
  uint32_t References() const { return references_.load(); }

 private:
  struct Face {
    vst3::IBStream iface;
    StateStream* self;
  };
  static StateStream* of(vst3::IBStream* face);
  static const vst3::IBStreamVtbl kVtbl;

  vst3::tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead);
  vst3::tresult write(const void* buffer, int32_t numBytes, int32_t* numBytesWritten);
  vst3::tresult seek(int64_t position, int32_t mode, int64_t* result);
  vst3::tresult tell(int64_t* position);

  Face face_;
  // Counted only. Written by whichever thread the module takes and drops references on, read by
  // the test afterwards; the default order, since nothing else is published through it.
  std::atomic<uint32_t> references_{0};
  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
  vst3::tresult tellResult_ = vst3::kResultOk;
  vst3::tresult seekResult_ = vst3::kResultOk;
  vst3::tresult readResult_ = vst3::kResultOk;
  vst3::tresult writeResult_ = vst3::kResultOk;
  int32_t readLimit_ = -1;
  int32_t writeLimit_ = -1;
  std::vector<int32_t> readRequests_;
  std::vector<int32_t> writeRequests_;
  int tellCalls_ = 0;
  int seekCalls_ = 0;
};

}  // namespace orvane::host
