// An LV2 run neither allocates nor locks in the steady state. This binary replaces the global
// operator new and delete and wraps the pthread lock calls (the executable exports them, so the
// loaded library binds to them), and counts what each run does: frequency changes in every run,
// in-place buffers, runs of no frames and runs longer than the set-up block.
#include <gtest/gtest.h>

#include <string>

#include "audio_thread_counter.h"
#include "lv2_host.h"

namespace orvane::lv2host {
namespace {

using orvane::testsupport::AudioThreadCounts;
using orvane::testsupport::CountWhile;

TEST(Lv2RunAllocationTest, SteadyStateRunsNeitherAllocateNorLock) {
  World world;
  UridMap map;
  constexpr size_t kMaxFrames = 20000;
  const uint32_t blocks[] = {1, 0, 64, 8192, 17, 0, 4096, 4097, 20000, 3};
  const float frequencies[] = {10, 1000, 0.01f, 440};
  for (const std::string& uri : PluginURIs()) {
    SCOPED_TRACE(uri);
    Instance instance(world, world.Plugin(uri), map, 48000, kMaxFrames);
    ASSERT_TRUE(instance.ok());
    lilv_instance_activate(instance.get());
    lilv_instance_run(instance.get(), 256);  // the first run may set things up
    size_t step = 0;
    for (int round = 0; round < 3; ++round) {
      for (uint32_t frames : blocks) {
        instance.Frequency() = frequencies[step % std::size(frequencies)];
        const bool inPlace = step % 2 == 1;
        if (inPlace) {
          for (size_t c = 0; c < instance.Outputs().size(); ++c) {
            lilv_instance_connect_port(instance.get(), instance.Outputs()[c],
                                       instance.Buffer(instance.Inputs()[c]).data());
          }
        }
        const AudioThreadCounts counts =
            CountWhile([&] { lilv_instance_run(instance.get(), frames); });
        EXPECT_EQ(counts.allocations, 0u) << "run " << step << " of " << frames << " frames";
        EXPECT_EQ(counts.locks, 0u) << "run " << step << " of " << frames << " frames";
        if (inPlace) instance.ConnectAll();
        ++step;
      }
    }
    lilv_instance_deactivate(instance.get());
  }
}

}  // namespace
}  // namespace orvane::lv2host
