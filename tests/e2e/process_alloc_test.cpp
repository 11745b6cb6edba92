// The audio path neither allocates nor locks in the steady state. This binary replaces the
// global operator new and delete and wraps the pthread lock calls (the executable exports them,
// so the loaded module binds to them), counts what the process thread does while inside
// `process`, and drives the built bundle with automation and program changes in every block.
#include <gtest/gtest.h>
#include <pthread.h>

#include <new>

#include "audio_thread_counter.h"
#include "instance.h"
#include "module.h"
#include "process_block.h"
#include "vst3/vst3.h"

namespace orvane::host {
namespace {

using namespace vst3;

using orvane::testsupport::AudioThreadCounts;
using orvane::testsupport::CountWhile;

// One process call, counted.
AudioThreadCounts countedProcess(IAudioProcessor* processor, ProcessData* data, tresult& result) {
  return CountWhile([&] { result = processor->lpVtbl->process(processor, data); });
}

TEST(ProcessAllocationTest, TheCountersSeeWhatTheyCount) {
  // A call of the allocation function itself, which no optimisation may leave out (unlike the
  // allocations of a new-expression).
  void* raw = nullptr;
  const AudioThreadCounts counts = CountWhile([&] {
    raw = ::operator new(64);
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&mutex);
    pthread_mutex_unlock(&mutex);
  });
  ::operator delete(raw);
  EXPECT_EQ(counts.allocations, 1u);
  EXPECT_EQ(counts.locks, 1u);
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
    const AudioThreadCounts counts = countedProcess(processor, block.Data(), result);
    ASSERT_EQ(result, kResultOk);
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.locks, 0u);
  }

  // The counters see inside the module: a controller call that formats text allocates and reads
  // the registry under its lock.
  String128 text = {};
  const AudioThreadCounts formatting =
      CountWhile([&] { controller->lpVtbl->getParamStringByValue(controller, 0, 0.5, text); });
  EXPECT_GT(formatting.allocations, 0u);
  EXPECT_GT(formatting.locks, 0u);

  // A parameter flush between blocks, as validators send.
  ProcessBlock flush({}, {}, 0);
  flush.withBuffers = false;
  flush.frames = 0;
  flush.inputChanges.AddPoint(0, 0, 0.5);
  tresult result = kResultFalse;
  const AudioThreadCounts counts = countedProcess(processor, flush.Data(), result);
  EXPECT_EQ(result, kResultOk);
  EXPECT_EQ(counts.allocations, 0u);
  EXPECT_EQ(counts.locks, 0u);
  StopProcessing(instance->component(), processor);
}

}  // namespace
}  // namespace orvane::host
