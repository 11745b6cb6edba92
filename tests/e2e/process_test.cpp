// Audio through the built bundle, driven as a host drives it: blocks with automation, program
// changes, inactive buses, refused sample sizes and parameter flushes. Every output is compared
// with the ring modulator's carrier written out in closed form: -sin(theta), theta starting at 0
// and turning by -phi per frame, phi = f * 2 pi / rate with f the plain frequency as a float.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "instance.h"
#include "module.h"
#include "process_block.h"
#include "vst3/vst3.h"

namespace orvane::host {
namespace {

using namespace vst3;

// Plays blocks through a loaded ring modulator and measures what comes back, sample by sample. A
// test usually starts the instance, builds a stereo block, adds parameter points, processes it and
// then runs a reference carrier over the same stretches of frames to compare. The instance and the
// reference both keep their angle from one block to the next, so they have to advance by the same
// frames in the same order or later comparisons fail. Module and instance live for one test, or
// for one row of a table where the test asks for a fresh pair.
constexpr ParamID kFrequency = 0;
constexpr ParamID kProgram = 1;
constexpr double kRate = 48000;
constexpr double kDefault = 0.6000003465755662;  // 10 Hz
// Out of reach for rendered output: the inputs and the carrier are both at most 1 in size, so a
// 7.0 still in an output buffer was not written by a render.
constexpr float kUntouched = 7.0f;

// The carrier as the reference computes it, frame by frame.
class ReferenceCarrier {
 public:
  // Appends the next `frames` carrier values at `plainHz`.
  void Run(double plainHz, int frames, std::vector<double>& out) {
    const double f = static_cast<double>(static_cast<float>(plainHz));
    const double phi = f * 2 * std::numbers::pi / kRate;
    for (int i = 0; i < frames; ++i) {
      // The value is taken before the angle turns, so the first frame of a run still shows the
      // angle left by the run before. At 1000 Hz phi is 2 pi / 48 = 0.1309, and the first three
      // values from angle 0 are 0, 0.1305 and 0.2588.
      out.push_back(-std::sin(theta_));
      theta_ -= phi;
    }
  }

 private:
  // Kept across calls of Run, so a change of frequency alters the slope of the carrier without a
  // jump in phase.
  double theta_ = 0;
};

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto [loaded, err] = Module::Load(ORVANE_BUNDLE_DIR);
    ASSERT_FALSE(err) << err.Message();
    module = std::move(loaded);
    auto [made, makeErr] = Instance::Create(*module, "Ring Modulator Stereo");
    ASSERT_FALSE(makeErr) << makeErr.Message();
    instance = std::move(made);
  }
  void TearDown() override {
    // `started` is set only after a successful start, so a test that fails before that point is
    // not followed by a stop.
    if (instance && started) StopProcessing(instance->component(), instance->processor());
    started = false;
    // The instance runs code from the module, so it has to go first.
    instance.reset();
    module.reset();
  }
  // A new instance for the next case of a table.
  void fresh() {
    // `reference` keeps its angle here, so the tests that call this compare with a local carrier
    // that starts at 0.
    TearDown();
    SetUp();
  }

  void start(int32 maxFrames = 1024) {
    ASSERT_FALSE(StartProcessing(instance->component(), instance->processor(), kRate, maxFrames));
    started = true;
  }

  // A stereo block of `frames` frames: input 1.0 on the left, -0.5 on the right; outputs
  // kUntouched.
  static std::unique_ptr<ProcessBlock> stereoBlock(int32 frames) {
    auto block =
        std::make_unique<ProcessBlock>(std::vector<int32>{2}, std::vector<int32>{2}, frames);
    // The channels differ in size and sign, so swapped or doubled channels cannot pass the
    // comparison.
    block->FillInputs(1.0f);
    std::fill(block->Input(0, 1).begin(), block->Input(0, 1).end(), -0.5f);
    block->FillOutputs(kUntouched);
    return block;
  }

  tresult process(ProcessBlock& block) {
    IAudioProcessor* processor = instance->processor();
    return processor->lpVtbl->process(processor, block.Data());
  }

  // Expected frequencies come from the controller's own mapping. The tests write 1000 outright for
  // a normalized 1.0, which ties the top of the range to a fixed number.
  double plain(double normalized) const {
    IEditController* controller = instance->controller();
    return controller->lpVtbl->normalizedParamToPlain(controller, kFrequency, normalized);
  }
  ParamValue normalized(ParamID id) const {
    IEditController* controller = instance->controller();
    return controller->lpVtbl->getParamNormalized(controller, id);
  }
  tresult setFromController(ParamID id, ParamValue value) const {
    IEditController* controller = instance->controller();
    return controller->lpVtbl->setParamNormalized(controller, id, value);
  }

  // Checks the outputs of `block` against input times `carrier`, and that the inputs were not
  // written.
  static void expectModulated(ProcessBlock& block, const std::vector<double>& carrier) {
    const float levels[] = {1.0f, -0.5f};
    // The lengths must agree before the loops index the buffers by the carrier's length.
    ASSERT_EQ(block.Output(0, 0).size(), carrier.size());
    for (size_t channel = 0; channel < 2; ++channel) {
      const std::span<float> in = block.Input(0, channel);
      const std::span<float> out = block.Output(0, channel);
      for (size_t n = 0; n < carrier.size(); ++n) {
        ASSERT_EQ(in[n], levels[channel]) << "input written at " << n;
        const float expected = levels[channel] * static_cast<float>(carrier[n]);
        ASSERT_NEAR(out[n], expected, 2e-6) << "channel " << channel << ", frame " << n;
      }
    }
  }

  static void expectUntouched(ProcessBlock& block) {
    for (size_t channel = 0; channel < 2; ++channel) {
      for (float sample : block.Output(0, channel)) ASSERT_EQ(sample, kUntouched);
    }
  }

  std::unique_ptr<Module> module;
  // Declared after `module`, so that it is destroyed before it even when TearDown has not reset
  // both.
  std::unique_ptr<Instance> instance;
  bool started = false;
  ReferenceCarrier reference;
};

// The four blocks form one run of 1230 frames. The single frame of the second block is frame 128
// of that run, at an angle of 128 * 0.001309 = 0.1676, so its carrier is 0.1668; a restart at the
// block edge would give 0.
TEST_F(ProcessTest, WithoutAutomationEveryBlockContinuesTheCarrier) {
  start();
  for (int32 frames : {128, 1, 77, 1024}) {
    SCOPED_TRACE(frames);
    auto block = stereoBlock(frames);
    ASSERT_EQ(process(*block), kResultOk);
    std::vector<double> carrier;
    reference.Run(plain(kDefault), frames, carrier);
    expectModulated(*block, carrier);
  }
}

// Frame 64 still shows the angle built up at the first frequency; the first step at 1000 Hz
// becomes audible in frame 65. A split one frame early or late therefore shifts the rest of the
// block.
TEST_F(ProcessTest, ChangesAtZeroAndSixtyFourSplitTheBlockExactlyThere) {
  start();
  auto block = stereoBlock(128);
  block->inputChanges.AddPoint(kFrequency, 0, 0.9);
  block->inputChanges.AddPoint(kFrequency, 64, 1.0);
  ASSERT_EQ(process(*block), kResultOk);
  std::vector<double> carrier;
  reference.Run(plain(0.9), 64, carrier);
  reference.Run(1000, 64, carrier);
  expectModulated(*block, carrier);
}

TEST_F(ProcessTest, AChangeBeyondTheBlockAppliesAfterIt) {
  start();
  auto block = stereoBlock(128);
  block->inputChanges.AddPoint(kFrequency, 200, 1.0);
  ASSERT_EQ(process(*block), kResultOk);
  std::vector<double> carrier;
  reference.Run(plain(kDefault), 128, carrier);
  expectModulated(*block, carrier);
  EXPECT_EQ(normalized(kFrequency), 1.0);

  // The block object is used again, so its point has to go: the 1000 Hz of the second call must
  // come from what the first call kept.
  block->inputChanges.Clear();
  ASSERT_EQ(process(*block), kResultOk);
  carrier.clear();
  reference.Run(1000, 128, carrier);
  expectModulated(*block, carrier);
}

// The 128 frequency points fill the store exactly, one per frame. The later point at 200
// overwrites the last of them, since that parameter already has an entry, while the program has
// none to overwrite.
TEST_F(ProcessTest, AFullChangeStoreCoalescesPerParameterAndDropsTheRest) {
  start(128);  // the store holds 128 points
  auto block = stereoBlock(128);
  const double values[] = {0.7, 0.95};
  for (int32 offset = 0; offset < 128; ++offset) {
    block->inputChanges.AddPoint(kFrequency, offset, values[offset % 2]);
  }
  block->inputChanges.AddPoint(kFrequency, 200, 1.0);  // takes the place of the point at 127
  block->inputChanges.AddPoint(kProgram, 0, 1.0);      // no room and no point to merge with
  ASSERT_EQ(process(*block), kResultOk);
  std::vector<double> carrier;
  // The reference advances one frame at a time, alternating 0.7 and 0.95. Frame 127 stays on 0.7
  // from frame 126, because its own 0.95 gave way to the point beyond the block.
  for (int32 frame = 0; frame < 127; ++frame) reference.Run(plain(values[frame % 2]), 1, carrier);
  reference.Run(plain(values[126 % 2]), 1, carrier);
  expectModulated(*block, carrier);
  EXPECT_EQ(normalized(kFrequency), 1.0);
  EXPECT_EQ(normalized(kProgram), 0.0) << "the program change was dropped";
}

TEST_F(ProcessTest, AnInactiveOutputBusIsLeftUntouched) {
  IComponent* component = instance->component();
  ASSERT_EQ(component->lpVtbl->activateBus(component, kAudio, kOutput, 0, false), kResultOk);
  start();
  auto block = stereoBlock(64);
  // A change in the middle makes the check cover the frames before and after a split.
  block->inputChanges.AddPoint(kFrequency, 32, 1.0);
  ASSERT_EQ(process(*block), kResultOk);
  expectUntouched(*block);
}

// The two rows differ in the result only: an unsupported sample size is an error, a call while
// processing is off is accepted and does nothing. In both, the next block must start at angle 0
// with the default frequency.
TEST_F(ProcessTest, RefusedOrSkippedBlocksTouchNothingAndKeepTheCarrierStill) {
  struct Case {
    const char* name;
    bool processing;
    int32 sampleSize;
    tresult result;
  };
  const Case cases[] = {
      {"64-bit samples", true, kSample64, kResultFalse},
      {"not processing", false, kSample32, kResultOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    start();
    IAudioProcessor* processor = instance->processor();
    if (!c.processing) processor->lpVtbl->setProcessing(processor, false);
    auto block = stereoBlock(64);
    block->symbolicSampleSize = c.sampleSize;
    block->inputChanges.AddPoint(kFrequency, 0, 1.0);
    ASSERT_EQ(process(*block), c.result);
    expectUntouched(*block);
    EXPECT_EQ(normalized(kFrequency), kDefault) << "the block's changes are not applied";

    // Processing has to be on again before the next block, or that one would be skipped as well.
    if (!c.processing) processor->lpVtbl->setProcessing(processor, true);
    auto next = stereoBlock(64);
    ASSERT_EQ(process(*next), kResultOk);
    std::vector<double> carrier;
    // From here to the end of the loop body this name hides the fixture's method, which was called
    // above.
    ReferenceCarrier fresh;
    fresh.Run(plain(kDefault), 64, carrier);
    expectModulated(*next, carrier);
  }
}

// The flush has no buses and no frames, so it must change the frequency without turning the
// carrier: the block after it starts at angle 0 and runs at 1000 Hz from its first frame.
TEST_F(ProcessTest, AParameterFlushAppliesTheChangesWithoutAudio) {
  start();
  ProcessBlock flush({}, {}, 0);
  flush.withBuffers = false;
  flush.withTransport = false;
  flush.frames = 0;
  flush.inputChanges.AddPoint(kFrequency, 0, 1.0);
  ASSERT_EQ(process(flush), kResultOk);
  EXPECT_EQ(normalized(kFrequency), 1.0);

  auto block = stereoBlock(32);
  ASSERT_EQ(process(*block), kResultOk);
  std::vector<double> carrier;
  reference.Run(1000, 32, carrier);
  expectModulated(*block, carrier);
}

TEST_F(ProcessTest, AProgramChosenOnTheControllerAppliesBeforeTheNextBlockRenders) {
  start();
  ASSERT_EQ(setFromController(kProgram, 1.0), kResultOk);  // "Dirty"
  EXPECT_EQ(normalized(kFrequency), kDefault) << "left for the audio thread";
  auto block = stereoBlock(128);
  ASSERT_EQ(process(*block), kResultOk);
  std::vector<double> carrier;
  reference.Run(1000, 128, carrier);
  expectModulated(*block, carrier);
  EXPECT_EQ(normalized(kProgram), 1.0);
  EXPECT_EQ(normalized(kFrequency), 1.0);
}

// The controller's choice is pending when the block arrives, and a program change from the host in
// that block holds it back. With 0.5 from the host, the block runs at 10 Hz up to frame 63 and at
// 0.1 Hz from 64, and the pending 1.0 brings 1000 Hz in the block after.
TEST_F(ProcessTest, AHostProgramChangeInTheBlockOutranksTheControllersChoice) {
  struct Case {
    const char* name;
    double hostProgram;  // the host's program change at frame 64
    double secondHalfHz;
    double nextBlockHz;
  };
  const Case cases[] = {
      {"the same program: applied once, at the host's frame", 1.0, 1000, 1000},
      {"another program: the host's now, the controller's in the next block", 0.5, 0.1, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    start();
    ReferenceCarrier carrierAt;
    ASSERT_EQ(setFromController(kProgram, 1.0), kResultOk);
    auto block = stereoBlock(128);
    block->inputChanges.AddPoint(kProgram, 64, c.hostProgram);
    ASSERT_EQ(process(*block), kResultOk);
    std::vector<double> carrier;
    // The default frequency up to the host's frame shows that the controller's choice was not
    // applied at the start of the block.
    carrierAt.Run(10, 64, carrier);
    carrierAt.Run(c.secondHalfHz, 64, carrier);
    expectModulated(*block, carrier);

    auto next = stereoBlock(64);
    ASSERT_EQ(process(*next), kResultOk);
    carrier.clear();
    carrierAt.Run(c.nextBlockHz, 64, carrier);
    expectModulated(*next, carrier);
  }
}

TEST_F(ProcessTest, NoteEventsAreReadAndNothingIsSentBack) {
  start();
  auto block = stereoBlock(64);
  // The notes sit at frames 3 and 40, on either side of the parameter change at 32.
  block->inputEvents.Add(EventList::NoteOn(3, 0, 60, 0.5f));
  block->inputEvents.Add(EventList::NoteOff(40, 0, 60, 0.0f));
  block->inputChanges.AddPoint(kFrequency, 32, 1.0);
  ASSERT_EQ(process(*block), kResultOk);
  EXPECT_TRUE(block->outputEvents.events().empty()) << "the ring modulator has no note output";
  EXPECT_EQ(block->outputChanges.QueueCount(), 0u) << "output parameter changes are never written";
}

TEST_F(ProcessTest, BlocksMayComeFromAnotherThreadThanTheSetup) {
  start();
  auto block = stereoBlock(96);
  block->inputChanges.AddPoint(kFrequency, 48, 1.0);
  tresult result = kResultFalse;
  std::thread audio([&] { result = process(*block); });
  // The join comes before the reads of `result` and the buffers, which the other thread writes.
  audio.join();
  ASSERT_EQ(result, kResultOk);
  std::vector<double> carrier;
  reference.Run(plain(kDefault), 48, carrier);
  reference.Run(1000, 48, carrier);
  expectModulated(*block, carrier);
}

TEST_F(ProcessTest, TheHostsFloatingPointModeIsGivenBack) {
  start();
  constexpr unsigned kBits = 0x8040;  // flush-to-zero and denormals-are-zero
  const unsigned original = _mm_getcsr();
  _mm_setcsr(original & ~kBits);
  auto block = stereoBlock(64);
  const tresult result = process(*block);
  const unsigned after = _mm_getcsr();
  // Restored before the assertions, because a failed ASSERT leaves the test at once and would
  // leave this thread in the changed mode.
  _mm_setcsr(original);
  ASSERT_EQ(result, kResultOk);
  EXPECT_EQ(after & kBits, 0u);
}

}  // namespace
}  // namespace orvane::host
