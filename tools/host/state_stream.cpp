/*
 * Serves an in-memory byte vector through the C-style IBStream table, so a module can read, write,
 * seek and tell as on a host's stream. Each table entry finds its StateStream through the face and
 * forwards to the method that does the work. Reads and writes share one position, so reading back
 * what was just written needs a seek or Rewind first. Each call is recorded before a forced result
 * can end it, so refused calls show in the counters too.
 */
#include "state_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "vst3/iids.h"

namespace orvane::host {

// Entries are positional and must keep the order of IBStreamVtbl. The lambdas capture nothing,
// which lets them convert to plain function pointers.
const vst3::IBStreamVtbl StateStream::kVtbl = {
    [](vst3::IBStream* self, const vst3::TUID iid, void** obj) -> vst3::tresult {
      // The out pointer is cleared before the interface check, so a refused query leaves null
      // behind, not a stale value.
      if (obj == nullptr) return vst3::kInvalidArgument;
      *obj = nullptr;
      if (!vst3::IidEqual(iid, vst3::kIID_FUnknown) && !vst3::IidEqual(iid, vst3::kIID_IBStream)) {
        return vst3::kNoInterface;
      }
      of(self)->references_.fetch_add(1);
      *obj = self;
      return vst3::kResultOk;
    },
    [](vst3::IBStream* self) -> vst3::uint32 { return of(self)->references_.fetch_add(1) + 1; },
    [](vst3::IBStream* self) -> vst3::uint32 { return of(self)->references_.fetch_sub(1) - 1; },
    [](vst3::IBStream* self, void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) {
      return of(self)->read(buffer, numBytes, numBytesRead);
    },
    [](vst3::IBStream* self, void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) {
      return of(self)->write(buffer, numBytes, numBytesWritten);
    },
    [](vst3::IBStream* self, vst3::int64 position, vst3::int32 mode, vst3::int64* result) {
      return of(self)->seek(position, mode, result);
    },
    [](vst3::IBStream* self, vst3::int64* position) { return of(self)->tell(position); },
};

StateStream::StateStream() : face_{{&kVtbl}, this} {}

StateStream::StateStream(std::span<const uint8_t> bytes)
    : face_{{&kVtbl}, this}, bytes_(bytes.begin(), bytes.end()) {}

// The cast holds only while iface is the first member of Face, so that both share one address.
StateStream* StateStream::of(vst3::IBStream* face) { return reinterpret_cast<Face*>(face)->self; }

vst3::tresult StateStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead) {
  readRequests_.push_back(numBytes);
  if (numBytesRead != nullptr) *numBytesRead = 0;
  if (readResult_ != vst3::kResultOk) return readResult_;
  if (numBytes < 0 || (buffer == nullptr && numBytes != 0)) return vst3::kInvalidArgument;
  // A seek may leave the position past the end; the clamp turns that negative remainder into 0,
  // and the read succeeds with no bytes. With 10 bytes held and position 8, a request for 4 yields
  // 2.
  const int64_t available = std::max<int64_t>(static_cast<int64_t>(bytes_.size()) - position_, 0);
  int64_t count = std::min<int64_t>(numBytes, available);
  if (readLimit_ >= 0) count = std::min<int64_t>(count, readLimit_);
  if (count > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(count));
  position_ += count;
  if (numBytesRead != nullptr) *numBytesRead = static_cast<int32_t>(count);
  return vst3::kResultOk;
}

vst3::tresult StateStream::write(const void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
  writeRequests_.push_back(numBytes);
  if (numBytesWritten != nullptr) *numBytesWritten = 0;
  if (writeResult_ != vst3::kResultOk) return writeResult_;
  if (numBytes < 0 || (buffer == nullptr && numBytes != 0)) return vst3::kInvalidArgument;
  // A limited write is short yet still answers kResultOk; only numBytesWritten tells the caller.
  const int32_t count = writeLimit_ >= 0 ? std::min(numBytes, writeLimit_) : numBytes;
  // With 4 bytes held and position 6, writing 3 gives end 9: bytes 4 and 5 become zero. Writing
  // inside the existing bytes overwrites them and never shrinks the vector.
  const size_t end = static_cast<size_t>(position_) + static_cast<size_t>(count);
  // A write after a seek beyond the end leaves the gap zero.
  if (end > bytes_.size()) {
    try {
      bytes_.resize(end, 0);
    } catch (const std::bad_alloc&) {
      // Neither the bytes nor the position have changed here, and numBytesWritten is already 0.
      return vst3::kOutOfMemory;
    }
  }
  if (count > 0) std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
  position_ += count;
  if (numBytesWritten != nullptr) *numBytesWritten = count;
  return vst3::kResultOk;
}

vst3::tresult StateStream::seek(int64_t position, int32_t mode, int64_t* result) {
  ++seekCalls_;
  if (seekResult_ != vst3::kResultOk) return seekResult_;
  int64_t base = 0;
  switch (mode) {
    case vst3::IBStream::kIBSeekSet:
      break;
    case vst3::IBStream::kIBSeekCur:
      base = position_;
      break;
    case vst3::IBStream::kIBSeekEnd:
      base = static_cast<int64_t>(bytes_.size());
      break;
    default:
      return vst3::kInvalidArgument;
  }
  // Rearranged so that the test itself cannot overflow. Base is never negative, so a negative
  // offset needs no matching check.
  if (position > std::numeric_limits<int64_t>::max() - base) return vst3::kInvalidArgument;
  // From the end of 10 bytes, an offset of -4 lands on 6. A refused target leaves position and
  // result untouched.
  const int64_t target = base + position;
  // Positions beyond what a test could ever write are refused as well.
  if (target < 0 || target > (int64_t{1} << 40)) return vst3::kInvalidArgument;
  position_ = target;
  if (result != nullptr) *result = target;
  return vst3::kResultOk;
}

vst3::tresult StateStream::tell(int64_t* position) {
  ++tellCalls_;
  if (tellResult_ != vst3::kResultOk) return tellResult_;
  if (position == nullptr) return vst3::kInvalidArgument;
  *position = position_;
  return vst3::kResultOk;
}

}  // namespace orvane::host
