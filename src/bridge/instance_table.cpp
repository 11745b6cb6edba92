#include "bridge/instance_table.h"

#include <atomic>
#include <mutex>
#include <new>

namespace orvane::bridge {
namespace {

// Entries live in fixed chunks that never move and are never freed, so a
// reader can index them without a lock while a writer adds chunks; no
// superseded copy of the table has to be kept alive or reclaimed.
constexpr uintptr_t kChunkBits = 12;
constexpr uintptr_t kChunkSize = uintptr_t{1} << kChunkBits;  // 4096 handles per chunk
constexpr uintptr_t kChunkCount = 4096;                       // 16.7 million handles in all

struct Chunk {
  // Written under `mutex` by (un)registration, read by any host thread;
  // release/acquire publishes the wrapper fully built.
  std::atomic<componentWrapper*> entries[kChunkSize];
};

struct Table {
  // Written under `mutex` when a chunk is first needed, read lock-free.
  std::atomic<Chunk*> chunks[kChunkCount] = {};
  std::mutex mutex;  // serialises writers and `nextID`
  InstanceHandle nextID = 1;

  // The module is being unloaded: no host call can reach the table any more.
  ~Table() {
    for (auto& chunk : chunks) delete chunk.load(std::memory_order_relaxed);
  }
};

Table& table() {
  static Table instance;
  return instance;
}

std::atomic<componentWrapper*>* slot(Table& state, InstanceHandle handle) {
  if (handle == 0 || handle >= kChunkSize * kChunkCount) return nullptr;
  Chunk* chunk = state.chunks[handle >> kChunkBits].load(std::memory_order_acquire);
  if (chunk == nullptr) return nullptr;
  return &chunk->entries[handle & (kChunkSize - 1)];
}

}  // namespace

InstanceHandle registerComponent(componentWrapper* wrapper) {
  Table& state = table();
  std::lock_guard lock(state.mutex);
  const InstanceHandle handle = state.nextID;
  if (handle >= kChunkSize * kChunkCount) return 0;
  auto& chunkSlot = state.chunks[handle >> kChunkBits];
  if (chunkSlot.load(std::memory_order_relaxed) == nullptr) {
    auto* chunk = new (std::nothrow) Chunk();
    if (chunk == nullptr) return 0;
    chunkSlot.store(chunk, std::memory_order_release);
  }
  ++state.nextID;
  slot(state, handle)->store(wrapper, std::memory_order_release);
  return handle;
}

componentWrapper* unregisterComponent(InstanceHandle handle) {
  Table& state = table();
  std::lock_guard lock(state.mutex);
  std::atomic<componentWrapper*>* entry = slot(state, handle);
  if (entry == nullptr) return nullptr;
  return entry->exchange(nullptr, std::memory_order_acq_rel);
}

componentWrapper* findComponent(InstanceHandle handle) {
  std::atomic<componentWrapper*>* entry = slot(table(), handle);
  return entry ? entry->load(std::memory_order_acquire) : nullptr;
}

}  // namespace orvane::bridge
