// The automation points of one block, in a store of fixed capacity: once full,
// a further point replaces its parameter's newest stored point (coalesced) or,
// for a parameter without one, is discarded (dropped). Both are counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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

  // Setup only (allocates).
  explicit ChangeStore(size_t capacity);

  // Audio thread, no allocation, no lock: appends the point while there is room; when full,
  // overwrites the value and offset of the newest stored point of the same parameter
  // (coalesced), or discards the point (dropped).
  void Add(uint32_t id, double value, int32_t offset);
  // Audio thread: the used entries, in arrival order until sorted.
  std::span<const ParameterChange> Changes() const { return {paramChanges.data(), changeCount}; }
  // Audio thread, no allocation: a stable sort of the used entries by SampleOffset.
  void Sort();
  // Audio thread: empties the store and zeroes both counters.
  void Reset();

  size_t Count() const { return changeCount; }
  size_t Capacity() const { return paramChanges.size(); }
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

  void buildNewestIndex();
  Newest& slotFor(uint32_t id);

  std::vector<ParameterChange> paramChanges;  // sized to the capacity once
  size_t changeCount = 0;
  size_t coalescedCount = 0;
  size_t droppedCount = 0;
  std::vector<ParameterChange> sortScratch;  // merge buffer, as large as the store
  // Built when the first point meets a full store, so that coalescing costs no scan of the
  // store per point; any Sort or Reset makes it stale.
  std::vector<Newest> newest;
  bool newestValid = false;
};

}  // namespace orvane::process
