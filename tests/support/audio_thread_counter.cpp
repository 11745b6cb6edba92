/*
 * Replaces the global operator new and delete and four pthread lock calls, and counts their use
 * while the calling thread's flag is set. Allocations run through counted and frees through
 * release, and both measure a block with malloc_usable_size, so a matching pair adds up to zero.
 * The flag and counters are thread_local, so they need no locking and other threads leave them
 * alone.
 */
#include "audio_thread_counter.h"

#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local size_t allocations = 0;
thread_local size_t locks = 0;
thread_local int64_t heapBytes = 0;

void* counted(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  if (counting) {
    ++allocations;
    heapBytes += static_cast<int64_t>(malloc_usable_size(p));
  }
  return p;
}

// malloc(0) may return null, which counted would take for a failure, so an empty request becomes
// one byte.
void* allocate(std::size_t size) { return counted(std::malloc(size == 0 ? 1 : size)); }

void* allocateAligned(std::size_t size, std::align_val_t align) {
  const std::size_t alignment = static_cast<std::size_t>(align);
  // Rounds up to a multiple of the alignment, as aligned_alloc expects: size 100 with alignment 64
  // gives 163 / 64 * 64 = 128.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  return counted(std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded));
}

void release(void* p) noexcept {
  // The size has to be read before free, after which the block may not be touched.
  if (counting && p != nullptr) heapBytes -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}

// RTLD_NEXT looks past this definition to the next one; a plain lookup could find the wrapper
// itself and recurse.
template <class Fn>
Fn real(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace orvane::testsupport {

// Pairs do not nest: an inner Begin zeroes the outer counts and an inner End stops the outer
// counting.
void BeginCounting() {
  allocations = 0;
  locks = 0;
  heapBytes = 0;
  counting = true;
}

AudioThreadCounts EndCounting() {
  counting = false;
  return {allocations, locks, heapBytes};
}

}  // namespace orvane::testsupport

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }

// Exported (the tree builds with hidden visibility), so that a module the executable loads binds
// to the wrappers too.
#define EXPORTED __attribute__((visibility("default")))

extern "C" {

EXPORTED int pthread_mutex_lock(pthread_mutex_t* mutex) {
  static auto next = real<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
  if (counting) ++locks;
  return next(mutex);
}

EXPORTED int pthread_mutex_trylock(pthread_mutex_t* mutex) {
  static auto next = real<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
  // Counted before the call, so a try that fails counts too.
  if (counting) ++locks;
  return next(mutex);
}

EXPORTED int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
  static auto next = real<int (*)(pthread_rwlock_t*)>("pthread_rwlock_rdlock");
  if (counting) ++locks;
  return next(lock);
}

EXPORTED int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
  static auto next = real<int (*)(pthread_rwlock_t*)>("pthread_rwlock_wrlock");
  if (counting) ++locks;
  return next(lock);
}

}  // extern "C"
