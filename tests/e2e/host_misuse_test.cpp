// A host that deactivates, sets up again or terminates an instance on one thread while another
// thread is inside its process call (the platform forbids it, but hosts have been seen doing
// it). Through the built bundle: every block is answered, writes only its outputs and stays
// within the input's level, and the instance works afterwards. Built with ThreadSanitizer this
// proves that those calls do not race with the block (they must not clear or replace what the
// running block uses); with AddressSanitizer that nothing is freed under it.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "bundle_suite.h"
#include "host_faults.h"
#include "vst3/vst3.h"

namespace orvane::host::faults {
namespace {

using namespace vst3;

constexpr double kRate = 48000;
constexpr int32 kFrames = 64;

class HostMisuseTest : public BundleSuite<> {
 protected:
  void TearDown() override {
    if (faces.component != nullptr) {
      faces.Stop();
      faces.component->lpVtbl->terminate(faces.component);
      EXPECT_EQ(faces.ReleaseAll(), 0u);
    }
  }

  Faces faces;
};

TEST_F(HostMisuseTest, LifecycleCallsWhileAnotherThreadIsInsideProcess) {
  struct Case {
    const char* name;
    // One round of the misbehaving thread.
    void (*round)(const Faces&, int);
  };
  const Case cases[] = {
      {"setActive(false) and back",
       [](const Faces& f, int) {
         f.component->lpVtbl->setActive(f.component, 0);
         f.component->lpVtbl->setActive(f.component, 1);
       }},
      {"setupProcessing",
       [](const Faces& f, int round) { (void)f.Setup(kRate, round % 2 ? kFrames : 2 * kFrames); }},
      {"terminate and initialize",
       [](const Faces& f, int) {
         f.component->lpVtbl->terminate(f.component);
         f.component->lpVtbl->initialize(f.component, nullptr);
         (void)f.Start(kRate, kFrames);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    faces = Faces::Create(module->factory(), kStereo);
    ASSERT_NE(faces.units, nullptr);
    ASSERT_EQ(faces.component->lpVtbl->initialize(faces.component, nullptr), kResultOk);
    ASSERT_TRUE(faces.Start(kRate, kFrames));

    std::atomic<bool> stop{false};  // written by the main thread, read by the audio thread
    std::atomic<int> blocks{0};     // counted by the audio thread
    std::atomic<int> bad{0};        // failures seen by the audio thread, read after the join
    std::thread audio([&] {
      GuardedBlock block({2}, {2}, kFrames);
      for (int i = 0; !stop.load() || i < 50; ++i) {
        block.Refill();
        // Automation and note events, so that the block fills the lists a deactivation clears.
        block.changes.AddPoint(kFrequency, i % kFrames, (i % 100) / 100.0);
        block.events.Add(EventList::NoteOn(i % kFrames, 0, 60, 0.5f));
        if (faces.Process(block.Data()) != kResultOk || !block.Damage().empty()) ++bad;
        block.changes.Clear();
        block.events.Clear();
        for (int32 k = 0; k < kFrames; ++k) {
          const float out = block.Output(0, 0)[k];
          if (out != kUntouched && !(std::fabs(out) <= 1.000001f)) ++bad;
        }
        blocks.fetch_add(1);
      }
    });
    while (blocks.load() == 0) std::this_thread::yield();
    for (int round = 0; round < 200; ++round) c.round(faces, round);
    stop.store(true);
    audio.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GE(blocks.load(), 50);

    // The instance still works: a block after the storm modulates its input.
    ASSERT_TRUE(faces.Start(kRate, kFrames));
    GuardedBlock last({2}, {2}, kFrames);
    ASSERT_EQ(faces.Process(last.Data()), kResultOk);
    EXPECT_EQ(last.Damage(), "");
    EXPECT_NE(last.Output(0, 0)[kFrames - 1], kUntouched);
  }
}

}  // namespace
}  // namespace orvane::host::faults
