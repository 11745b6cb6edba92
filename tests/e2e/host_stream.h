// A host's state stream (IBStream) over a byte vector, with the faults hosts' streams show: a
// failing read, tell or write, a short write, no seek or tell at all.
#pragma once

#include <cstdint>
#include <vector>

#include "vst3/stream.h"

namespace orvane::host {

struct StreamFaults {
  bool failRead = false;
  bool failWrite = false;
  bool failTell = false;    // tell and seek answer kNotImplemented
  int32_t writeLimit = -1;  // >= 0: each write takes at most this many bytes
};

class HostStream {
 public:
  using Faults = StreamFaults;

  HostStream() = default;
  explicit HostStream(std::vector<uint8_t> bytes, Faults faults = {});
  HostStream(const HostStream&) = delete;
  HostStream& operator=(const HostStream&) = delete;

  vst3::IBStream* face() { return &face_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  int64_t position() const { return pos_; }
  // Host calls the module made that returned a failure.
  int failures() const { return failures_; }

 private:
  static HostStream* from(vst3::IBStream* self);
  static vst3::tresult queryInterface(vst3::IBStream* self, const vst3::TUID iid, void** obj);
  static vst3::uint32 addRef(vst3::IBStream* self);
  static vst3::uint32 release(vst3::IBStream* self);
  static vst3::tresult read(vst3::IBStream* self, void* buffer, vst3::int32 numBytes,
                            vst3::int32* numBytesRead);
  static vst3::tresult write(vst3::IBStream* self, void* buffer, vst3::int32 numBytes,
                             vst3::int32* numBytesWritten);
  static vst3::tresult seek(vst3::IBStream* self, vst3::int64 pos, vst3::int32 mode,
                            vst3::int64* result);
  static vst3::tresult tell(vst3::IBStream* self, vst3::int64* pos);
  static const vst3::IBStreamVtbl vtbl;

  vst3::IBStream face_{&vtbl};  // must stay the first member
  std::vector<uint8_t> bytes_;
  Faults faults_;
  int64_t pos_ = 0;
  int failures_ = 0;
};

}  // namespace orvane::host
