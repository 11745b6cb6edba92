/*
 * Tests how a resource slot hands processing resources from setups to audio blocks. A block
 * brackets its use with Acquire and Release, while Publish replaces the current resources.
 * Replaced resources wait in a retired list only while a block may still hold them, and
 * RetiredCount exposes that list's length. The tests cover no holder, one holder across two
 * setups, and both sides on separate threads.
 */
#include "runtime/component/resource_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace orvane::component {
namespace {

std::unique_ptr<processResources> resources(int32_t maxBlockSize) {
  return newInitialResources(maxBlockSize, nullptr);
}

TEST(ResourceSlotTest, PublishFreesWhatNoBlockHolds) {
  resourceSlot slot(resources(8192));
  slot.Publish(resources(256));
  EXPECT_EQ(slot.Current().context->MaxBlockSize(), 256);
  EXPECT_EQ(slot.RetiredCount(), 0u);
  EXPECT_EQ(slot.Acquire().context->MaxBlockSize(), 256);
  slot.Release();
}

TEST(ResourceSlotTest, HeldResourcesOutliveTheSetupThatReplacesThem) {
  resourceSlot slot(resources(8192));
  processResources& held = slot.Acquire();
  slot.Publish(resources(256));
  // The 256 set was never acquired, so this second replacement frees it at once; only the 8192 set
  // stays retired.
  slot.Publish(resources(128));
  EXPECT_EQ(slot.RetiredCount(), 1u) << "only the held resources wait";
  EXPECT_EQ(held.context->MaxBlockSize(), 8192) << "still usable by the block";
  slot.Release();

  EXPECT_EQ(slot.Acquire().context->MaxBlockSize(), 128) << "the next block takes the newest";
  slot.Release();
  slot.Publish(resources(64));
  EXPECT_EQ(slot.RetiredCount(), 0u);
}

// Blocks on one thread while setups replace the resources on another: every block reads
// resources that are alive (the address sanitizer build reports any use after free).
TEST(ResourceSlotTest, BlocksAndSetupsRunSideBySide) {
  resourceSlot slot(resources(1));
  std::atomic<bool> audioDone{false};
  std::thread audio([&] {
    for (int block = 0; block < 5000; ++block) {
      processResources& current = slot.Acquire();
      current.context->SetNumSamples(current.context->MaxBlockSize());
      EXPECT_EQ(current.context->NumSamples(), current.context->MaxBlockSize());
      slot.Release();
    }
    audioDone = true;
  });
  // Publishing ends when the blocks are done, or at the cap if they take longer.
  for (int32_t setup = 2; setup < 200000 && !audioDone; ++setup) slot.Publish(resources(setup));
  audio.join();
  // With the audio thread joined no block holds anything, so this last Publish must empty the
  // retired list.
  slot.Publish(resources(1));
  EXPECT_EQ(slot.RetiredCount(), 0u);
}

}  // namespace
}  // namespace orvane::component
