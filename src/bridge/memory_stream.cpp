/*
 * Implements a growable byte buffer behind the host's table of stream functions. memStreamNew
 * makes the object and ties it to the table; reads and writes then share one position, which each
 * moves on by the bytes it handled, while seek sets it outright. Only a write that outgrows the
 * capacity allocates buffer space, through memStreamGrow, which also zeroes the unused part. The
 * object lives until its reference count falls to 0, when memStream_release frees buffer and
 * object together.
 */
#include "bridge/memory_stream.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "vst3/iids.h"

namespace orvane::bridge {
namespace {

// The first capacity, and the largest one that may still be doubled (1 TiB).
constexpr int64_t kFirstCapacity = 64;
constexpr int64_t kMaxDoublingBase = int64_t{1} << 40;

// The cast holds only while `face` stays the first member of MemoryStream.
MemoryStream* self(vst3::IBStream* stream) { return reinterpret_cast<MemoryStream*>(stream); }

// Makes room for `need` bytes. On failure the stream is unchanged.
vst3::tresult memStreamGrow(MemoryStream* ms, int64_t need) {
  // Doubles from the current capacity, or from 64 for a first buffer: a need of 100 on an empty
  // stream gives 128.
  int64_t capacity = ms->capacity == 0 ? kFirstCapacity : ms->capacity;
  if (!(ms->capacity == 0 && need <= kFirstCapacity)) {
    while (capacity < need) {
      // Tested before the doubling, so `capacity` never passes 2 TiB and cannot overflow.
      if (capacity > kMaxDoublingBase) return vst3::kOutOfMemory;
      capacity *= 2;
    }
  }
  void* grown = std::realloc(ms->data, static_cast<size_t>(capacity));
  if (grown == nullptr) return vst3::kOutOfMemory;
  ms->data = static_cast<uint8_t*>(grown);
  // realloc leaves the added bytes undefined, and a later write beyond the end relies on finding
  // zeros in the gap.
  std::memset(ms->data + ms->size, 0, static_cast<size_t>(capacity - ms->size));
  ms->capacity = capacity;
  return vst3::kResultOk;
}

vst3::tresult memStream_queryInterface(vst3::IBStream* stream, const vst3::TUID iid, void** obj) {
  if (stream == nullptr || obj == nullptr) return vst3::kInvalidArgument;
  if (vst3::IidEqual(iid, vst3::kIID_IBStream) || vst3::IidEqual(iid, vst3::kIID_FUnknown)) {
    *obj = stream;
    ++self(stream)->refCount;
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::uint32 memStream_addRef(vst3::IBStream* stream) {
  if (stream == nullptr) return 0;
  return ++self(stream)->refCount;
}

vst3::uint32 memStream_release(vst3::IBStream* stream) {
  if (stream == nullptr) return 0;
  MemoryStream* ms = self(stream);
  // Kept in a local because `ms` may be freed before the return.
  const uint32_t count = --ms->refCount;
  if (count == 0) {
    std::free(ms->data);
    std::free(ms);
  }
  return count;
}

vst3::tresult memStream_read(vst3::IBStream* stream, void* buffer, vst3::int32 numBytes,
                             vst3::int32* numBytesRead) {
  if (stream == nullptr || numBytes < 0 || (buffer == nullptr && numBytes != 0)) {
    return vst3::kInvalidArgument;
  }
  MemoryStream* ms = self(stream);
  // A position past the end, as seek allows, counts as nothing left: the read succeeds with 0
  // bytes.
  const int64_t available = ms->pos < ms->size ? ms->size - ms->pos : 0;
  const int64_t n = numBytes < available ? numBytes : available;
  if (n > 0) {
    std::memcpy(buffer, ms->data + ms->pos, static_cast<size_t>(n));
    ms->pos += n;
  }
  if (numBytesRead != nullptr) *numBytesRead = static_cast<vst3::int32>(n);
  return vst3::kResultOk;
}

vst3::tresult memStream_write(vst3::IBStream* stream, void* buffer, vst3::int32 numBytes,
                              vst3::int32* numBytesWritten) {
  if (stream == nullptr || numBytes < 0 || (buffer == nullptr && numBytes != 0)) {
    return vst3::kInvalidArgument;
  }
  // Returns before any growth, so an empty write after a seek past the end does not extend the
  // stream.
  if (numBytes == 0) {
    if (numBytesWritten != nullptr) *numBytesWritten = 0;
    return vst3::kResultOk;
  }
  MemoryStream* ms = self(stream);
  // A position near the top of the 64-bit range needs more than can ever be
  // allocated.
  int64_t need = 0;
  if (__builtin_add_overflow(ms->pos, int64_t{numBytes}, &need)) return vst3::kOutOfMemory;
  if (need > ms->capacity) {
    if (const vst3::tresult grown = memStreamGrow(ms, need); grown != vst3::kResultOk) {
      return grown;
    }
  }
  std::memcpy(ms->data + ms->pos, buffer, static_cast<size_t>(numBytes));
  ms->pos = need;
  // Overwriting inside the content keeps the size. After a seek to 100 on an empty stream, writing
  // 4 bytes makes it 104, with zeros before them.
  if (ms->pos > ms->size) ms->size = ms->pos;
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return vst3::kResultOk;
}

vst3::tresult memStream_seek(vst3::IBStream* stream, vst3::int64 position, vst3::int32 mode,
                             vst3::int64* result) {
  if (stream == nullptr) return vst3::kInvalidArgument;
  MemoryStream* ms = self(stream);
  if (ms->seekable == 0) return vst3::kNotImplemented;
  int64_t base = 0;
  switch (mode) {
    case vst3::IBStream::kIBSeekSet:
      base = 0;
      break;
    case vst3::IBStream::kIBSeekCur:
      base = ms->pos;
      break;
    case vst3::IBStream::kIBSeekEnd:
      base = ms->size;
      break;
    default:
      return vst3::kInvalidArgument;
  }
  int64_t target = 0;
  // Past the end is allowed and allocates nothing; below 0 is refused with the position unchanged.
  // With 10 bytes of content, kIBSeekEnd and -4 give 6.
  if (__builtin_add_overflow(base, position, &target) || target < 0) {
    return vst3::kInvalidArgument;
  }
  ms->pos = target;
  if (result != nullptr) *result = target;
  return vst3::kResultOk;
}

vst3::tresult memStream_tell(vst3::IBStream* stream, vst3::int64* position) {
  if (stream == nullptr || position == nullptr) return vst3::kInvalidArgument;
  MemoryStream* ms = self(stream);
  if (ms->seekable == 0) return vst3::kNotImplemented;
  *position = ms->pos;
  return vst3::kResultOk;
}

constexpr vst3::IBStreamVtbl kMemStreamVtbl = {
    memStream_queryInterface, memStream_addRef, memStream_release, memStream_read,
    memStream_write,          memStream_seek,   memStream_tell,
};

}  // namespace

MemoryStream* memStreamNew(int seekable) noexcept {
  // Must come from the C allocator, as memStream_release hands it to std::free.
  auto* ms = static_cast<MemoryStream*>(std::calloc(1, sizeof(MemoryStream)));
  if (ms == nullptr) return nullptr;
  ms->face.lpVtbl = &kMemStreamVtbl;
  ms->data = nullptr;
  ms->size = 0;
  ms->capacity = 0;
  ms->pos = 0;
  ms->refCount = 1;
  ms->seekable = seekable;
  return ms;
}

}  // namespace orvane::bridge
