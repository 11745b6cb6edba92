// A host that hands `process` broken data, through the built bundle: blocks above the announced
// maximum, 0 samples without buffers, buses with wrong channel counts or null channel pointers,
// null change and event lists, automation points no host should send, odd sample rates, silence
// flags, and blocks from other threads while the controller thread sets up again. Every block
// is checked against the carrier in closed form, the input buffers and the guard zones around
// every channel against their bytes.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bundle_suite.h"
#include "host_faults.h"
#include "host_stream.h"
#include "module.h"
#include "vst3/vst3.h"

namespace orvane::host::faults {
namespace {

using namespace vst3;

// A block counts as oversized in these tests when it is longer than the maximum that `start`
// announces, 256 frames unless a test passes its own.
constexpr double kRate = 48000;
constexpr int32 kMaxFrames = 256;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Host objects whose function tables are broken in the ways the module must survive.
const IParameterChangesVtbl kNoChangeSlots = {};
// Every slot is null here, which differs from a missing table: the list still has a valid
// `lpVtbl`, so a check of that pointer alone would lead to a call through a null function pointer.
const IEventListVtbl kNoEventSlots = {};

// A change list that claims three queues and hands out none.
const IParameterChangesVtbl kNullQueues = {
    nullptr,
    nullptr,
    nullptr,
    [](IParameterChanges*) -> int32 { return 3; },
    [](IParameterChanges*, int32) -> IParamValueQueue* { return nullptr; },
    nullptr,
};

// A queue for the frequency whose points cannot be read.
const IParamValueQueueVtbl kUnreadablePoints = {
    nullptr,
    nullptr,
    nullptr,
    [](IParamValueQueue*) -> ParamID { return kFrequency; },
    [](IParamValueQueue*) -> int32 { return 4; },
    [](IParamValueQueue*, int32, int32* offset, ParamValue* value) -> tresult {
      *offset = 0;
      *value = 1.0;  // a host that fills the point and still fails the call
      // The offset and value are already written at this point, so a module that ignored the
      // result would jump to normalized frequency 1.0 at frame 0. The case expects the carrier to
      // go on at its old frequency, which shows that the point was dropped.
      return kResultFalse;
    },
    nullptr,
};
// It lives at namespace scope because the lambda that returns it sits in a plain function table
// and therefore cannot capture anything.
IParamValueQueue unreadableQueue{&kUnreadablePoints};
const IParameterChangesVtbl kUnreadableChanges = {
    nullptr,
    nullptr,
    nullptr,
    [](IParameterChanges*) -> int32 { return 1; },
    [](IParameterChanges*, int32) -> IParamValueQueue* { return &unreadableQueue; },
    nullptr,
};

// Keeps a running module and a model of its carrier in step. Each block handed to `faces` must
// turn `carrier` by the same number of frames, or every later comparison fails; the tests
// therefore share one phase across blocks until `start` begins again.
class ProcessFaultsTest : public BundleSuite<> {
 protected:
  void SetUp() override { start(kStereo, kRate); }
  // Runs both at the end of a test and at the head of `start`. The null check lets the first
  // `start` of a test pass through before any component exists.
  void TearDown() override {
    if (faces.component != nullptr) {
      faces.Stop();
      EXPECT_EQ(faces.ReleaseAll(), 0u);
    }
  }
  // May be called repeatedly within a test: it shuts down the running instance before it creates
  // the next, so each table case begins with a new module, the default frequency and a carrier at
  // its initial phase.
  void start(const char* cid, double rate, int32 maxFrames = kMaxFrames) {
    TearDown();
    faces = Faces::Create(module->factory(), cid);
    ASSERT_NE(faces.units, nullptr);
    ASSERT_TRUE(faces.Start(rate, maxFrames));
    hz = faces.PlainFrequency(kDefaultFrequency);
    // A new model resets the phase. `Tune` alone only changes the speed, which the tests rely on
    // when they retune in the middle of a run.
    carrier = CarrierModel{};
    carrier.Tune(hz, rate);
  }

  // A well-formed stereo block continues the carrier exactly.
  void expectCarrierContinues(int32 frames = 64) {
    // The frame count may exceed the announced maximum, as in the calls with 300 and 4096 frames.
    // Since the model carries its phase over from the previous block, a frame lost or turned twice
    // earlier shows up here.
    GuardedBlock block({2}, {2}, frames);
    ASSERT_EQ(faces.Process(block.Data()), kResultOk);
    EXPECT_EQ(CheckOutputs(block, Outcome::kModulated, &carrier, frames), "");
    EXPECT_EQ(block.Damage(), "");
  }

  Faces faces;
  float hz = 0;
  CarrierModel carrier;
};

// Each case spoils a well-formed block, checks the answer and everything the module must leave
// alone, then sends a good block to show that the instance still works and its carrier stands at
// the right frame.
TEST_F(ProcessFaultsTest, BrokenProcessDataIsAnsweredAndSurvived) {
  struct Case {
    const char* name;
    std::function<void(GuardedBlock&)> spoil;
    // The defaults describe a fault without effect on the sound, so a row that gives only a name
    // and a spoiler expects success and full modulation over 128 frames.
    tresult result = kResultOk;
    Outcome outcome = Outcome::kModulated;
    int32 advance = -1;  // frames the carrier turns; -1: the block's frames
    int32 frames = 128;
    // A spoiler can only change the block's contents, so a null pointer in place of the data needs
    // its own switch.
    bool nullData = false;
  };
  // Refused calls leave the outputs untouched and the carrier still. Unusable inputs give silence
  // and unusable outputs are not written, yet in both cases the call succeeds and the carrier
  // turns on by the block's 128 frames, because time passes even when nothing can be modulated.
  const Case cases[] = {
      {"null ProcessData", [](GuardedBlock&) {}, kResultFalse, Outcome::kUntouched, 0, 128, true},
      {"64-bit samples", [](GuardedBlock& b) { b.data().symbolicSampleSize = kSample64; },
       kResultFalse, Outcome::kUntouched, 0},
      {"a block above the announced maximum", [](GuardedBlock&) {}, kResultOk, Outcome::kModulated,
       -1, 1000},
      {"a block above the change store and the initial maximum", [](GuardedBlock&) {}, kResultOk,
       Outcome::kModulated, -1, 20000},
      {"0 samples with null buffers",
       [](GuardedBlock& b) {
         b.data().numSamples = 0;
         b.data().numInputs = b.data().numOutputs = 0;
         b.data().inputs = b.data().outputs = nullptr;
       },
       kResultOk, Outcome::kUntouched, 0},
      {"0 samples, bus counts without bus arrays",
       [](GuardedBlock& b) {
         b.data().numSamples = 0;
         b.data().inputs = b.data().outputs = nullptr;
       },
       kResultOk, Outcome::kUntouched, 0},
      {"0 samples with buffers", [](GuardedBlock& b) { b.data().numSamples = 0; }, kResultOk,
       Outcome::kUntouched, 0},
      {"a negative sample count", [](GuardedBlock& b) { b.data().numSamples = -64; }, kResultOk,
       Outcome::kUntouched, 0},
      {"bus counts without bus arrays",
       [](GuardedBlock& b) { b.data().inputs = b.data().outputs = nullptr; }, kResultOk,
       Outcome::kUntouched},
      {"no input bus array", [](GuardedBlock& b) { b.data().inputs = nullptr; }, kResultOk,
       Outcome::kSilent},
      {"a negative input bus count", [](GuardedBlock& b) { b.data().numInputs = -1; }, kResultOk,
       Outcome::kSilent},
      {"no input bus", [](GuardedBlock& b) { b.data().numInputs = 0; }, kResultOk,
       Outcome::kSilent},
      {"an input bus with a channel too few",
       [](GuardedBlock& b) { b.InputBus(0).numChannels = 1; }, kResultOk, Outcome::kSilent},
      {"an input bus with a channel too many",
       [](GuardedBlock& b) { b.InputBus(0).numChannels = 3; }, kResultOk, Outcome::kSilent},
      {"an output bus with a wrong channel count",
       [](GuardedBlock& b) { b.OutputBus(0).numChannels = 1; }, kResultOk, Outcome::kUntouched},
      {"a null input channel table",
       [](GuardedBlock& b) { b.InputBus(0).channelBuffers32 = nullptr; }, kResultOk,
       Outcome::kSilent},
      {"a null output channel table",
       [](GuardedBlock& b) { b.OutputBus(0).channelBuffers32 = nullptr; }, kResultOk,
       Outcome::kUntouched},
      {"a null input channel pointer",
       [](GuardedBlock& b) {
         // Only entry 0 gets a real channel, so the table itself is valid and the fault lies in
         // its second pointer. The output case below fills entry 1 instead, which puts the null
         // first; a check of one fixed channel would miss one of the two.
         b.spareTable[0] = b.Input(0, 0);
         b.InputBus(0).channelBuffers32 = b.spareTable;
       },
       kResultOk, Outcome::kSilent},
      {"a null output channel pointer",
       [](GuardedBlock& b) {
         b.spareTable[1] = b.Output(0, 1);
         b.OutputBus(0).channelBuffers32 = b.spareTable;
       },
       kResultOk, Outcome::kUntouched},
      {"input silence flags set", [](GuardedBlock& b) { b.InputBus(0).silenceFlags = 3; }},
      {"output silence flags set", [](GuardedBlock& b) { b.OutputBus(0).silenceFlags = ~0ull; }},
      {"offline processing", [](GuardedBlock& b) { b.data().processMode = kOffline; }},
      {"prefetch processing", [](GuardedBlock& b) { b.data().processMode = kPrefetch; }},
      {"an unknown process mode", [](GuardedBlock& b) { b.data().processMode = 77; }},
      {"null input parameter changes",
       [](GuardedBlock& b) { b.data().inputParameterChanges = nullptr; }},
      {"null output parameter changes",
       [](GuardedBlock& b) { b.data().outputParameterChanges = nullptr; }},
      {"null input events", [](GuardedBlock& b) { b.data().inputEvents = nullptr; }},
      {"null output events", [](GuardedBlock& b) { b.data().outputEvents = nullptr; }},
      {"null transport", [](GuardedBlock& b) { b.data().processContext = nullptr; }},
      {"a change list without function table",
       [](GuardedBlock& b) { b.changes.face()->lpVtbl = nullptr; }},
      {"a change list with empty slots",
       [](GuardedBlock& b) { b.changes.face()->lpVtbl = &kNoChangeSlots; }},
      {"a change list that hands out null queues",
       [](GuardedBlock& b) { b.changes.face()->lpVtbl = &kNullQueues; }},
      {"a change list whose points cannot be read",
       [](GuardedBlock& b) { b.changes.face()->lpVtbl = &kUnreadableChanges; }},
      {"an event list without function table",
       [](GuardedBlock& b) { b.events.face()->lpVtbl = nullptr; }},
      {"an event list with empty slots",
       [](GuardedBlock& b) { b.events.face()->lpVtbl = &kNoEventSlots; }},
      {"events at impossible offsets and of unknown types",
       [](GuardedBlock& b) {
         // The block has 128 frames, so one offset lies before it and the next far behind its end.
         b.events.Add(EventList::NoteOn(-5, 0, 60, 1.0f));
         b.events.Add(EventList::NoteOff(1 << 30, 0, 60, 0.0f));
         Event odd = EventList::NoteOn(3, 99, 200, 7.0f);
         odd.type = 99;
         b.events.Add(odd);
       }},
      {"thousands of events",
       [](GuardedBlock& b) {
         // The offsets wrap every 128 events, so event 127 sits at frame 127 and event 128 at
         // frame 0 again: the list is long and also out of order.
         for (int i = 0; i < 5000; ++i) b.events.Add(EventList::NoteOn(i % 128, 0, i % 128, 0.5f));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(kStereo, kRate);
    GuardedBlock block({2}, {2}, c.frames);
    // `Data()` is called before the spoiler, and `Process` below takes `&block.data()` instead, so
    // the module receives the fields as the case left them.
    block.Data();
    c.spoil(block);
    // Read after the spoiler, since some cases set the flags themselves; the module must leave
    // whatever value it finds.
    const uint64_t inputFlags = block.InputBus(0).silenceFlags;
    const uint64_t outputFlags = block.OutputBus(0).silenceFlags;
    EXPECT_EQ(faces.Process(c.nullData ? nullptr : &block.data()), c.result);
    EXPECT_EQ(block.Damage(), "");
    EXPECT_EQ(block.InputBus(0).silenceFlags, inputFlags);
    EXPECT_EQ(block.OutputBus(0).silenceFlags, outputFlags);
    EXPECT_EQ(block.outputChanges.QueueCount(), 0u);
    EXPECT_TRUE(block.outputEvents.events().empty());
    EXPECT_EQ(CheckOutputs(block, c.outcome, &carrier, c.frames), "");
    // `CheckOutputs` turns the model itself when it expects modulation. For the other outcomes it
    // has to be moved by hand: by 128 frames for a missing input bus, by 0 for a refused sample
    // size.
    if (c.outcome != Outcome::kModulated) carrier.Skip(c.advance < 0 ? c.frames : c.advance);
    expectCarrierContinues();
  }
}

TEST_F(ProcessFaultsTest, BusesTheModuleDoesNotHaveAreLeftAlone) {
  GuardedBlock block({2, 2}, {2, 2}, 128);
  ASSERT_EQ(faces.Process(block.Data()), kResultOk);
  EXPECT_EQ(block.Damage(), "");
  EXPECT_EQ(CheckOutputs(block, Outcome::kModulated, &carrier, 128), "");
  for (size_t c = 0; c < 2; ++c) {
    // `kUntouched` is a sample value here, not the `Outcome` of the same name: the second output
    // bus must still hold its fill in every frame.
    for (int32 k = 0; k < 128; ++k) ASSERT_EQ(block.Output(1, c)[k], kUntouched);
  }
}

TEST_F(ProcessFaultsTest, AutomationPointsNoHostShouldSendApplyAsTheirOffsetsAndValuesSay) {
  struct Point {
    ParamID id;
    int32 offset;
    double value;
  };
  // The segments of a case are in ascending order and the first starts at 0, so every frame has a
  // frequency.
  struct Segment {
    int32 start;
    double normalized;  // of the frequency from `start` on
  };
  const double d = kDefaultFrequency;
  struct Case {
    const char* name;
    std::vector<Point> points;
    std::vector<Segment> segments;
    // The normalized frequency once the block is over. It can differ from the last segment: a
    // point at the largest offset leaves all 128 frames at the default but counts from the next
    // block on.
    double after;
  };
  const Case cases[] = {
      {"a point before the block applies at frame 0", {{kFrequency, -10, 1.0}}, {{0, 1.0}}, 1.0},
      {"a point at the largest offset applies after the block",
       {{kFrequency, std::numeric_limits<int32>::max(), 1.0}},
       {{0, d}},
       1.0},
      {"points out of order are sorted",
       {{kFrequency, 100, 1.0}, {kFrequency, 10, 0.9}},
       {{0, d}, {10, 0.9}, {100, 1.0}},
       1.0},
      {"two points at one frame: the later wins",
       {{kFrequency, 64, 0.9}, {kFrequency, 64, 1.0}},
       {{0, d}, {64, 1.0}},
       1.0},
      {"NaN is ignored", {{kFrequency, 32, kNaN}}, {{0, d}}, d},
      {"infinity is ignored", {{kFrequency, 32, kInf}}, {{0, d}}, d},
      {"minus infinity is ignored", {{kFrequency, 32, -kInf}}, {{0, d}}, d},
      {"a value above 1 is clamped", {{kFrequency, 0, 5.0}}, {{0, 1.0}}, 1.0},
      {"a value below 0 is clamped", {{kFrequency, 0, -3.0}}, {{0, 0.0}}, 0.0},
      {"an unknown parameter is ignored", {{777, 0, 1.0}}, {{0, d}}, d},
      {"a NaN program change is ignored", {{kProgram, 0, kNaN}}, {{0, d}}, d},
      {"a program change applies at its frame", {{kProgram, 64, 1.0}}, {{0, d}, {64, 1.0}}, 1.0},
  };
  constexpr int32 kFrames = 128;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(kStereo, kRate);
    GuardedBlock block({2}, {2}, kFrames);
    for (const Point& p : c.points) block.changes.AddPoint(p.id, p.offset, p.value);
    ASSERT_EQ(faces.Process(block.Data()), kResultOk);
    EXPECT_EQ(block.Damage(), "");
    // Moves forward only, as the frames do. For the points at 100 and 10, frames 0 to 9 use the
    // default, 10 to 99 use 0.9 and the rest use 1.0.
    size_t segment = 0;
    for (int32 k = 0; k < kFrames; ++k) {
      while (segment + 1 < c.segments.size() && c.segments[segment + 1].start <= k) ++segment;
      // Retuning at every frame is harmless because the phase is kept; only the step to the next
      // frame changes.
      carrier.Tune(faces.PlainFrequency(c.segments[segment].normalized), kRate);
      // `Next` turns the carrier, so it is called once per frame and both channels are compared
      // with the same value.
      const float expected = static_cast<float>(carrier.Next());
      ASSERT_NEAR(block.Output(0, 0)[k], expected, 2e-6) << "frame " << k;
      ASSERT_NEAR(block.Output(0, 1)[k], GuardedBlock::InputLevel(1) * expected, 2e-6);
    }
    EXPECT_EQ(faces.Normalized(kFrequency), c.after);
    // Needed when the change falls behind the block, where the loop ended on the old frequency.
    carrier.Tune(faces.PlainFrequency(c.after), kRate);
    expectCarrierContinues();
  }
}

TEST_F(ProcessFaultsTest, EveryEditionModulatesItsOwnChannels) {
  struct Case {
    const char* cid;
    int32 channels;
  };
  for (const Case& c : {Case{kMono, 1}, Case{kStereo, 2}, Case{kQuad, 4}, Case{kMono2009, 1}}) {
    SCOPED_TRACE(c.cid);
    start(c.cid, kRate);
    // The sizes lie at and around the announced 256 frames, with 700 well above it. They run on
    // one instance, so the carrier must also join up between blocks.
    for (int32 frames : {1, 255, 256, 700}) {
      GuardedBlock block({c.channels}, {c.channels}, frames);
      ASSERT_EQ(faces.Process(block.Data()), kResultOk);
      EXPECT_EQ(block.Damage(), "");
      EXPECT_EQ(CheckOutputs(block, Outcome::kModulated, &carrier, frames), "");
    }
  }
}

TEST_F(ProcessFaultsTest, OddSampleRatesKeepTheCarrierExact) {
  const double rates[] = {1234.5678, 8000, 22050, 44100, 88200, 192000, 384000, 1234567.8};
  for (double rate : rates) {
    for (double frequency : {kDefaultFrequency, 1.0}) {
      SCOPED_TRACE(std::to_string(rate) + " Hz, frequency " + std::to_string(frequency));
      start(kStereo, rate, 512);
      // Set through the controller after the start, with no change list point; the new frequency
      // must hold from the first frame of the next block.
      ASSERT_EQ(
          faces.controller->lpVtbl->setParamNormalized(faces.controller, kFrequency, frequency),
          kResultOk);
      carrier.Tune(faces.PlainFrequency(frequency), rate);
      for (int32 frames : {1, 100, 511, 512, 2000}) {
        GuardedBlock block({2}, {2}, frames);
        ASSERT_EQ(faces.Process(block.Data()), kResultOk);
        EXPECT_EQ(block.Damage(), "");
        ASSERT_EQ(CheckOutputs(block, Outcome::kModulated, &carrier, frames), "");
      }
    }
  }
}

// Each case breaks one of the two setup values and keeps the other usable. The setup still reports
// success, and the carrier must go on at the old rate.
TEST_F(ProcessFaultsTest, UnusableSetupValuesKeepTheLastUsableOnes) {
  struct Case {
    const char* name;
    double rate;
    int32 maxFrames;
  };
  const Case cases[] = {
      {"rate 0", 0, 256},
      {"a negative rate", -48000, 256},
      {"a NaN rate", kNaN, 256},
      {"an infinite rate", kInf, 256},
      {"maximum block size 0", kRate, 0},
      {"a negative maximum block size", kRate, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(kStereo, kRate);
    // Moves the phase away from its start, so that a setup which reset the carrier would be
    // noticed.
    expectCarrierContinues(100);
    ASSERT_EQ(faces.Setup(c.rate, c.maxFrames), kResultOk);
    expectCarrierContinues(300);
    // A usable setup afterwards takes effect as usual.
    ASSERT_EQ(faces.Setup(96000, 128), kResultOk);
    // Only the rate changes: the carrier goes on from frame 400 with half the step per frame.
    carrier.Tune(hz, 96000);
    expectCarrierContinues(200);
  }
}

TEST_F(ProcessFaultsTest, AnAbsurdMaximumBlockSizeIsAcceptedWithoutHugeBuffers) {
  start(kStereo, kRate);
  expectCarrierContinues(100);
  // Two billion frames would be gigabytes of zero-filled scratch; the module bounds its own.
  ASSERT_EQ(faces.Setup(kRate, std::numeric_limits<int32>::max()), kResultOk);
  expectCarrierContinues(4096);
}

TEST_F(ProcessFaultsTest, EveryBlockFromAThreadOfItsOwn) {
  for (int i = 0; i < 20; ++i) {
    // The sizes run from 1 to 704 frames and pass the announced maximum at the eighth block, with
    // 260. Joining before the next thread starts keeps the calls in sequence, so the model needs
    // no lock.
    std::thread audio([&] { expectCarrierContinues(37 * i + 1); });
    audio.join();
  }
}

// The audio thread processes without pause while the controller thread sets up again, moves the
// frequency, saves and loads state and picks programs: every block succeeds, writes only its
// outputs, and stays within the input's level. Under AddressSanitizer this also proves that a
// setup never frees what a running block uses.
TEST_F(ProcessFaultsTest, SetupStateAndParametersFromAnotherThreadWhileTheAudioThreadRuns) {
  std::atomic<bool> done{false};  // written by the audio thread when it ends, read by the other
  std::atomic<int> bad{0};        // failures seen by the audio thread, read after the join
  std::thread audio([&] {
    GuardedBlock block({2}, {2}, 64);
    for (int i = 0; i < 4000; ++i) {
      // The block is reused, so its contents are renewed before every call; otherwise the checks
      // would see the previous output.
      block.Refill();
      // Every seventh block carries a point inside its 64 frames, for example 0.07 at frame 7 in
      // block 7. `Clear` after the call keeps it from being sent again.
      if (i % 7 == 0) block.changes.AddPoint(kFrequency, i % 64, (i % 100) / 100.0);
      if (faces.Process(block.Data()) != kResultOk || !block.Damage().empty()) ++bad;
      block.changes.Clear();
      for (int32 k = 0; k < 64; ++k) {
        const float out = block.Output(0, 0)[k];
        // The exact carrier is unknown here because the other thread changes the frequency at
        // arbitrary moments, so only the bounds are checked. NaN needs the separate test, as it
        // compares false with any limit; the margin above 1 allows for rounding.
        if (!std::isfinite(out) || std::fabs(out) > 1.000001f) ++bad;
      }
    }
    done.store(true);
  });
  int round = 0;
  while (!done.load()) {
    ++round;
    // The checks in this loop are `EXPECT`, not `ASSERT`: leaving the test early would destroy a
    // thread that has not been joined, which ends the whole program.
    EXPECT_EQ(faces.Setup(kRate, round % 2 ? 64 : 128), kResultOk);
    EXPECT_EQ(faces.controller->lpVtbl->setParamNormalized(faces.controller, kFrequency,
                                                           (round % 10) / 10.0),
              kResultOk);
    EXPECT_EQ(
        faces.controller->lpVtbl->setParamNormalized(faces.controller, kProgram, (round % 3) / 2.0),
        kResultOk);
    HostStream saved;
    EXPECT_EQ(faces.component->lpVtbl->getState(faces.component, saved.face()), kResultOk);
    HostStream load(RingState((round % 4) / 4.0, 0));
    EXPECT_EQ(faces.component->lpVtbl->setState(faces.component, load.face()), kResultOk);
    String128 text = {};
    EXPECT_EQ(
        faces.controller->lpVtbl->getParamStringByValue(faces.controller, kFrequency, 0.5, text),
        kResultOk);
  }
  audio.join();
  EXPECT_EQ(bad.load(), 0);
  // Without at least one round on this thread the two would never have overlapped and the test
  // would show nothing.
  EXPECT_GT(round, 0);
}

}  // namespace
}  // namespace orvane::host::faults
