// The automation points of one block, in a store of fixed capacity: once full,
// a further point replaces its parameter's newest stored point (coalesced) or,
// for a parameter without one, is discarded (dropped). Both are counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

namespace orvane::process {

struct ParameterChange {
  uint32_t ParamID = 0;
  double Value = 0;  // normalised, as the host sent it
  int32_t SampleOffset = 0;

  bool operator==(const ParameterChange&) const = default;
};

class ChangeStore {
 public:
  // The capacity a context gets for `maxBlockSize`: min(max(maxBlockSize, 128), 16384).
  static size_t CapacityFor(int32_t maxBlockSize);

  // Setup only (allocates). The entries, the sort buffer and the coalescing index are
  // allocated but not written: a page of them is touched only once a block uses it.
  explicit ChangeStore(size_t capacity);

  // Audio thread, no allocation, no lock: appends the point while there is room; when full,
  // overwrites the value and offset of the newest stored point of the same parameter
  // (coalesced), or discards the point (dropped).
  void Add(uint32_t id, double value, int32_t offset);
  // Audio thread: the used entries, in arrival order until sorted.
  std::span<const ParameterChange> Changes() const { return {paramChanges.get(), changeCount}; }
  // Audio thread, no allocation: a stable sort of the used entries by SampleOffset.
  void Sort();
  // Audio thread: empties the store and zeroes both counters.
  void Reset();

  size_t Count() const { return changeCount; }
  size_t Capacity() const { return capacity; }
  // Points merged into an earlier entry / discarded since the last Reset.
  size_t CoalescedCount() const { return coalescedCount; }
  size_t DroppedCount() const { return droppedCount; }

 private:
  // One slot of the open-addressing table from parameter ID to its newest entry.
  struct Newest {
    uint32_t id = 0;
    uint32_t index = kNoEntry;
  };
  static constexpr uint32_t kNoEntry = UINT32_MAX;

  // Storage for entries that are written before they are read: allocated, not initialised, so
  // that the pages stay untouched until used (both element types are implicit-lifetime).
  struct freeStorage {
    void operator()(void* p) const { ::operator delete(p); }
  };
  template <class T>
  using storage = std::unique_ptr<T[], freeStorage>;
  template <class T>
  static storage<T> allocateStorage(size_t count) {
    return storage<T>(static_cast<T*>(::operator new(count * sizeof(T))));
  }

  void buildNewestIndex();
  Newest& slotFor(uint32_t id);

  // Storage of `capacity` entries, written before it is read.
  storage<ParameterChange> paramChanges;
  size_t capacity = 0;
  size_t changeCount = 0;
  size_t coalescedCount = 0;
  size_t droppedCount = 0;
  storage<ParameterChange> sortScratch;  // merge buffer, as large as the store
  // Built when the first point meets a full store, so that coalescing costs no scan of the
  // store per point; any Sort or Reset makes it stale. A power-of-two number of slots.
  storage<Newest> newest;
  size_t newestSlots = 0;
  bool newestValid = false;
};

}  // namespace orvane::process
