// The audio path neither allocates nor locks in the steady state. This binary replaces the
// global operator new and delete and wraps the pthread lock calls (the executable exports them,
// so the loaded module binds to them), counts what the process thread does while inside
// `process`, and drives the built bundle with automation and program changes in every block.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "instance.h"
#include "module.h"
#include "process_block.h"
#include "vst3/vst3.h"

namespace {

// Set by the test thread around each process call; only that thread counts.
thread_local bool counting = false;
thread_local size_t allocations = 0;
thread_local size_t locks = 0;

void* allocate(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  if (counting) ++allocations;
  const std::size_t alignment = static_cast<std::size_t>(align);
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  if (void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded)) return p;
  throw std::bad_alloc();
}

template <class Fn>
Fn real(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return allocateAligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

extern "C" {

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  static auto next = real<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
  if (counting) ++locks;
  return next(mutex);
}

int pthread_mutex_trylock(pthread_mutex_t* mutex) {
  static auto next = real<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
  if (counting) ++locks;
  return next(mutex);
}

int pthread_rwlock_rdlock(pthread_rwlock_t* lock) {
  static auto next = real<int (*)(pthread_rwlock_t*)>("pthread_rwlock_rdlock");
  if (counting) ++locks;
  return next(lock);
}

int pthread_rwlock_wrlock(pthread_rwlock_t* lock) {
  static auto next = real<int (*)(pthread_rwlock_t*)>("pthread_rwlock_wrlock");
  if (counting) ++locks;
  return next(lock);
}

}  // extern "C"

namespace orvane::host {
namespace {

using namespace vst3;

struct Counts {
  size_t allocations = 0;
  size_t locks = 0;
};

// One process call, counted.
Counts countedProcess(IAudioProcessor* processor, ProcessData* data, tresult& result) {
  allocations = 0;
  locks = 0;
  counting = true;
  result = processor->lpVtbl->process(processor, data);
  counting = false;
  return {allocations, locks};
}

TEST(ProcessAllocationTest, TheCountersSeeWhatTheyCount) {
  counting = true;
  auto* boxed = new std::vector<int>(100);
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_lock(&mutex);
  pthread_mutex_unlock(&mutex);
  counting = false;
  delete boxed;
  EXPECT_GE(allocations, 2u);
  EXPECT_EQ(locks, 1u);
}

TEST(ProcessAllocationTest, SteadyStateBlocksNeitherAllocateNorLock) {
  auto [module, loadErr] = Module::Load(ORVANE_BUNDLE_DIR);
  ASSERT_FALSE(loadErr) << loadErr.Message();
  auto [instance, err] = Instance::Create(*module, "Ring Modulator Stereo");
  ASSERT_FALSE(err) << err.Message();
  IAudioProcessor* processor = instance->processor();
  IEditController* controller = instance->controller();
  constexpr int32 kFrames = 256;
  ASSERT_FALSE(StartProcessing(instance->component(), processor, 44100, kFrames));

  ProcessBlock block({2}, {2}, kFrames);
  block.FillInputs(0.25f);
  block.transport.state = ProcessContext::kPlaying | ProcessContext::kTempoValid |
                          ProcessContext::kProjectTimeMusicValid;
  block.transport.tempo = 120;
  block.inputEvents.Add(EventList::NoteOn(5, 0, 60, 0.8f));

  for (int round = 0; round < 64; ++round) {
    SCOPED_TRACE(round);
    // The host builds its queues outside the call, as a real host does.
    block.inputChanges.Clear();
    for (int32 offset = 0; offset < kFrames; offset += 32) {
      block.inputChanges.AddPoint(0, offset, (round + offset) % 7 / 7.0);
    }
    block.inputChanges.AddPoint(1, 100 + round, (round % 3) / 2.0);  // a program change
    if (round % 4 == 1) controller->lpVtbl->setParamNormalized(controller, 1, 1.0);
    block.frames = kFrames - round;  // block sizes vary
    block.transport.projectTimeSamples += kFrames;

    tresult result = kResultFalse;
    const Counts counts = countedProcess(processor, block.Data(), result);
    ASSERT_EQ(result, kResultOk);
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.locks, 0u);
  }

  // The counters see inside the module: a controller call that formats text allocates and reads
  // the registry under its lock.
  allocations = 0;
  locks = 0;
  counting = true;
  String128 text = {};
  controller->lpVtbl->getParamStringByValue(controller, 0, 0.5, text);
  counting = false;
  EXPECT_GT(allocations, 0u);
  EXPECT_GT(locks, 0u);

  // A parameter flush between blocks, as validators send.
  ProcessBlock flush({}, {}, 0);
  flush.withBuffers = false;
  flush.frames = 0;
  flush.inputChanges.AddPoint(0, 0, 0.5);
  tresult result = kResultFalse;
  const Counts counts = countedProcess(processor, flush.Data(), result);
  EXPECT_EQ(result, kResultOk);
  EXPECT_EQ(counts.allocations, 0u);
  EXPECT_EQ(counts.locks, 0u);
  StopProcessing(instance->component(), processor);
}

}  // namespace
}  // namespace orvane::host
