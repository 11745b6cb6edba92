#include "runtime/process/change_store.h"

#include <algorithm>

namespace orvane::process {

namespace {

constexpr size_t kMinCapacity = 128;
constexpr size_t kMaxCapacity = 16384;

// Merges the sorted runs [lo, mid) and [mid, hi) of `from` into `to`; on equal offsets the left
// run goes first, which keeps the sort stable.
void mergeRuns(const ParameterChange* from, ParameterChange* to, size_t lo, size_t mid, size_t hi) {
  size_t left = lo;
  size_t right = mid;
  size_t out = lo;
  while (left < mid && right < hi) {
    if (from[right].SampleOffset < from[left].SampleOffset) {
      to[out++] = from[right++];
    } else {
      to[out++] = from[left++];
    }
  }
  while (left < mid) to[out++] = from[left++];
  while (right < hi) to[out++] = from[right++];
}

// A 32-bit mix, so that IDs that differ in few bits spread over the table.
uint32_t mix(uint32_t id) {
  id ^= id >> 16;
  id *= 0x7feb352dU;
  id ^= id >> 15;
  id *= 0x846ca68bU;
  id ^= id >> 16;
  return id;
}

}  // namespace

size_t ChangeStore::CapacityFor(int32_t maxBlockSize) {
  size_t blockSize = maxBlockSize > 0 ? static_cast<size_t>(maxBlockSize) : 0;
  return std::min(std::max(blockSize, kMinCapacity), kMaxCapacity);
}

ChangeStore::ChangeStore(size_t capacity)
    : paramChanges(allocateStorage<ParameterChange>(capacity)),
      capacity(capacity),
      sortScratch(allocateStorage<ParameterChange>(capacity)) {
  // At most half full, so probe sequences stay short.
  newestSlots = 1;
  while (newestSlots < capacity * 2) newestSlots *= 2;
  newest = allocateStorage<Newest>(newestSlots);
}

void ChangeStore::Add(uint32_t id, double value, int32_t offset) {
  if (changeCount < capacity) {
    paramChanges[changeCount++] = ParameterChange{id, value, offset};
    return;
  }
  if (!newestValid) buildNewestIndex();
  const Newest& slot = slotFor(id);
  if (slot.index == kNoEntry) {
    ++droppedCount;
    return;
  }
  ParameterChange& entry = paramChanges[slot.index];
  entry.Value = value;
  entry.SampleOffset = offset;
  ++coalescedCount;
}

void ChangeStore::Sort() {
  const size_t count = changeCount;
  if (count < 2) return;
  newestValid = false;
  bool sorted = true;
  for (size_t i = 1; i < count && sorted; ++i) {
    sorted = paramChanges[i - 1].SampleOffset <= paramChanges[i].SampleOffset;
  }
  if (sorted) return;
  // Bottom-up merge sort, ping-ponging between the store and the scratch buffer.
  ParameterChange* from = paramChanges.get();
  ParameterChange* to = sortScratch.get();
  for (size_t width = 1; width < count; width *= 2) {
    for (size_t lo = 0; lo < count; lo += 2 * width) {
      const size_t mid = std::min(lo + width, count);
      const size_t hi = std::min(lo + 2 * width, count);
      mergeRuns(from, to, lo, mid, hi);
    }
    std::swap(from, to);
  }
  if (from != paramChanges.get()) std::copy(from, from + count, paramChanges.get());
}

void ChangeStore::Reset() {
  changeCount = 0;
  coalescedCount = 0;
  droppedCount = 0;
  newestValid = false;
}

void ChangeStore::buildNewestIndex() {
  std::fill_n(newest.get(), newestSlots, Newest{});
  // Later entries overwrite earlier ones, so each ID ends up at its newest entry.
  for (size_t i = 0; i < changeCount; ++i) {
    Newest& slot = slotFor(paramChanges[i].ParamID);
    slot.id = paramChanges[i].ParamID;
    slot.index = static_cast<uint32_t>(i);
  }
  newestValid = true;
}

ChangeStore::Newest& ChangeStore::slotFor(uint32_t id) {
  // The table has a power-of-two size and is at most half full, so the probe ends.
  const size_t mask = newestSlots - 1;
  size_t at = mix(id) & mask;
  while (newest[at].index != kNoEntry && newest[at].id != id) at = (at + 1) & mask;
  return newest[at];
}

}  // namespace orvane::process
