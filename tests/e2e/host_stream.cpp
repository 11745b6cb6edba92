/*
 * Serves IBStream calls from a byte vector with one cursor that reads, writes and seeks share.
 * Each call arrives with the interface pointer, finds its object through from, checks the
 * configured faults and its arguments, and only then touches bytes or cursor. A refused read,
 * write, seek or tell therefore changes nothing but the failure count.
 */
#include "host_stream.h"

#include <algorithm>
#include <cstring>

#include "vst3/iids.h"

namespace orvane::host {

// Filled by position, so the order here must match the slots of IBStreamVtbl.
const vst3::IBStreamVtbl HostStream::vtbl = {
    &HostStream::queryInterface, &HostStream::addRef, &HostStream::release, &HostStream::read,
    &HostStream::write,          &HostStream::seek,   &HostStream::tell,
};

HostStream::HostStream(std::vector<uint8_t> bytes, Faults faults)
    : bytes_(std::move(bytes)), faults_(faults) {}

// The cast holds only while face_ sits at the start of the object, where both addresses are equal.
HostStream* HostStream::from(vst3::IBStream* self) { return reinterpret_cast<HostStream*>(self); }

vst3::tresult HostStream::queryInterface(vst3::IBStream* self, const vst3::TUID iid, void** obj) {
  if (obj == nullptr) return vst3::kInvalidArgument;
  if (std::memcmp(iid, vst3::kIID_IBStream.data(), 16) == 0 ||
      std::memcmp(iid, vst3::kIID_FUnknown.data(), 16) == 0) {
    *obj = self;
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

// The test owns the stream; references are not counted.
vst3::uint32 HostStream::addRef(vst3::IBStream*) { return 1; }
vst3::uint32 HostStream::release(vst3::IBStream*) { return 1; }

vst3::tresult HostStream::read(vst3::IBStream* self, void* buffer, vst3::int32 numBytes,
                               vst3::int32* numBytesRead) {
  HostStream& s = *from(self);
  if (s.faults_.failRead || numBytes < 0 || (buffer == nullptr && numBytes != 0)) {
    ++s.failures_;
    return vst3::kResultFalse;
  }
  // A seek may leave the cursor past the end; the clamp to 0 then turns the read into a successful
  // one of 0 bytes. With 10 bytes and the cursor at 8, a request for 4 gets 2.
  const int64_t left = std::max<int64_t>(static_cast<int64_t>(s.bytes_.size()) - s.pos_, 0);
  const int64_t n = std::min<int64_t>(numBytes, left);
  if (n > 0) std::memcpy(buffer, s.bytes_.data() + s.pos_, static_cast<size_t>(n));
  s.pos_ += n;
  if (numBytesRead != nullptr) *numBytesRead = static_cast<vst3::int32>(n);
  return vst3::kResultOk;
}

vst3::tresult HostStream::write(vst3::IBStream* self, void* buffer, vst3::int32 numBytes,
                                vst3::int32* numBytesWritten) {
  HostStream& s = *from(self);
  if (s.faults_.failWrite || numBytes < 0 || (buffer == nullptr && numBytes != 0)) {
    ++s.failures_;
    return vst3::kResultFalse;
  }
  // A short write still answers kResultOk, so the caller learns of it only through
  // numBytesWritten: with a limit of 3, a write of 10 bytes stores 3.
  const int32_t n = s.faults_.writeLimit >= 0 ? std::min(numBytes, s.faults_.writeLimit) : numBytes;
  const size_t end = static_cast<size_t>(s.pos_) + static_cast<size_t>(n);
  // Writing past the end fills the gap with zeros: 4 bytes, cursor 6 and n 2 give size 8, with
  // bytes 4 and 5 zero.
  if (s.bytes_.size() < end) s.bytes_.resize(end);
  if (n > 0) std::memcpy(s.bytes_.data() + s.pos_, buffer, static_cast<size_t>(n));
  s.pos_ += n;
  if (numBytesWritten != nullptr) *numBytesWritten = n;
  return vst3::kResultOk;
}

vst3::tresult HostStream::seek(vst3::IBStream* self, vst3::int64 pos, vst3::int32 mode,
                               vst3::int64* result) {
  HostStream& s = *from(self);
  if (s.faults_.failTell) {
    ++s.failures_;
    return vst3::kNotImplemented;
  }
  // An unknown mode yields -1, which the check below refuses. From the end of 10 bytes, pos -4
  // leads to 6.
  const int64_t base = mode == vst3::IBStream::kIBSeekSet   ? 0
                       : mode == vst3::IBStream::kIBSeekCur ? s.pos_
                       : mode == vst3::IBStream::kIBSeekEnd ? static_cast<int64_t>(s.bytes_.size())
                                                            : -1;
  if (base < 0 || base + pos < 0) {
    ++s.failures_;
    return vst3::kInvalidArgument;
  }
  s.pos_ = base + pos;
  if (result != nullptr) *result = s.pos_;
  return vst3::kResultOk;
}

vst3::tresult HostStream::tell(vst3::IBStream* self, vst3::int64* pos) {
  HostStream& s = *from(self);
  if (s.faults_.failTell || pos == nullptr) {
    ++s.failures_;
    return vst3::kNotImplemented;
  }
  *pos = s.pos_;
  return vst3::kResultOk;
}

}  // namespace orvane::host
