// A memory-backed stream object with the host's IBStream layout, used only
// through its IBStream methods once made.
#pragma once

#include <cstdint>

#include "vst3/stream.h"

namespace orvane::bridge {

// A plain structure laid out for the host: the interface (its table pointer,
// lpVtbl) first. Invariant: the bytes of `data` from `size` up to `capacity`
// are zero, so a write after a seek beyond the end leaves a gap of zeros.
// Not safe for concurrent use; the reference count is not atomic.
struct MemoryStream {
  vst3::IBStream face;
  uint8_t* data;      // owned, allocated with the C allocator; null while capacity is 0
  int64_t size;       // bytes of valid content
  int64_t capacity;   // bytes allocated in data
  int64_t pos;        // current position; may lie beyond size
  uint32_t refCount;  // starts at 1 for the maker; the object frees itself at 0
  int seekable;       // non-zero if seek and tell are allowed
};

// An empty stream with one reference, or null when memory runs out.
MemoryStream* memStreamNew(int seekable) noexcept;

}  // namespace orvane::bridge
