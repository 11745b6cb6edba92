// What an instance costs in heap memory, through the built bundle: this binary counts the bytes
// the calling thread holds on balance (tests/support/audio_thread_counter). A host that scans
// creates and initialises every class without ever processing, so until the host announces its
// block an instance holds only a small, fixed amount; the processing resources come with
// setupProcessing, sized from the announced maximum block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "audio_thread_counter.h"
#include "instance.h"
#include "module.h"
#include "vst3/vst3.h"

namespace orvane::host {
namespace {

using namespace vst3;

using orvane::testsupport::AudioThreadCounts;
using orvane::testsupport::CountWhile;

constexpr int64_t kKiB = 1024;
// The most an instance may hold from createInstance through initialize.
constexpr int64_t kInstanceBound = 128 * kKiB;

class InstanceMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto [loaded, err] = Module::Load(ORVANE_BUNDLE_DIR);
    ASSERT_FALSE(err) << err.Message();
    module = std::move(loaded);
  }

  std::unique_ptr<Module> module;
};

TEST_F(InstanceMemoryTest, CreatedAndInitialisedInstancesHoldAtMost128KiB) {
  for (const char* name : {"Ring Modulator Mono", "Ring Modulator Stereo", "Ring Modulator Quad",
                           "Ring Modulator Mono (2009)"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<Instance> instance;
    const AudioThreadCounts counts = CountWhile([&] {
      auto [made, err] = Instance::Create(*module, name);  // createInstance, then initialize
      ASSERT_FALSE(err) << err.Message();
      instance = std::move(made);
    });
    EXPECT_GT(counts.heapBytes, 0);
    EXPECT_LE(counts.heapBytes, kInstanceBound);
  }
}

// What setupProcessing adds on balance (it also frees the provisional resources, whose change
// store has 128 entries): at least the change store for the announced block beyond those (an
// entry is 24 bytes; min(max(block, 128), 16384) of them), at most that store with its sort
// buffer and index, the two scratch buffers of the block and a fixed allowance.
TEST_F(InstanceMemoryTest, SetupSizesTheResourcesFromTheAnnouncedBlock) {
  constexpr int64_t kEntry = 24;
  for (const int32 block : {32, 512, 4096, 16384, 65536}) {
    SCOPED_TRACE(block);
    auto [instance, err] = Instance::Create(*module, "Ring Modulator Stereo");
    ASSERT_FALSE(err) << err.Message();
    IAudioProcessor* processor = instance->processor();
    ProcessSetup setup{kRealtime, kSample32, block, 48000};
    tresult result = kResultFalse;
    const AudioThreadCounts counts =
        CountWhile([&] { result = processor->lpVtbl->setupProcessing(processor, &setup); });
    ASSERT_EQ(result, kResultOk);
    const int64_t capacity = std::clamp<int64_t>(block, 128, 16384);
    EXPECT_GE(counts.heapBytes, (capacity - 128) * kEntry);
    EXPECT_LE(counts.heapBytes, capacity * 4 * kEntry + block * 8 + 64 * kKiB);
  }
}

}  // namespace
}  // namespace orvane::host
