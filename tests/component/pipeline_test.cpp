// The processing pipeline through a fake host block: how a block becomes ProcessAudio calls,
// where automation splits it, what the processor sees in each segment, and what the host's
// buffers look like afterwards.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "fake_host_block.h"
#include "runtime/component/component_impl.h"
#include "runtime/component/denormal_guard.h"
#include "runtime/midi/event.h"
#include "runtime/param/registry.h"
#include "runtime/plugin/factory_programs.h"
#include "runtime/programs/factory_programs.h"
#include "test_processors.h"

namespace orvane::component {
namespace {

using testing::FakeHostBlock;
using testing::FakeProcessor;

constexpr uint32_t kGain = 0;     // 0 to 10, default 5
// Normalised 1.0 is therefore plain 3.
constexpr uint32_t kMode = 7;     // 0 to 3 in steps
constexpr uint32_t kProgram = 1;  // the program-change parameter, when programs are offered

// What the processor saw in one ProcessAudio call.
struct Call {
  int32_t frames = 0;
  // These spans are copies of the views, not of the samples: they still point into the host
  // block's buffers, so the block must outlive any look at the data.
  std::vector<std::span<float>> input;
  std::vector<std::span<float>> output;
  std::vector<size_t> inputBusChannels;    // per bus view
  std::vector<size_t> outputBusChannels;   // per bus view
  std::vector<std::span<float>> busViews;  // every channel of every bus view, inputs first
  double gain = 0;                         // plain
  double mode = 0;                         // plain
  process::TransportInfo transport;
  std::vector<std::string> events;
  // The SSE control and status register as it stood inside the call.
  uint32_t mxcsr = 0;
};

// Records every ProcessAudio call, automation notice and host call in one log; offers three
// programs ("A", "B", "C") whose program p sets Gain to p; may emit output notes.
class RecordingProcessor final : public FakeProcessor,
                                 public plugin::AutomationParameterProcessor,
                                 public plugin::HostCallObserver,
                                 public plugin::FactoryProgramProvider {
 public:
  using FakeProcessor::FakeProcessor;

  // Takes its record first and only then emits notes and spoils the views, so a Call shows what
  // the pipeline delivered and not what this processor did to the context.
  void ProcessAudio(process::Context& context) override {
    Call call;
    call.frames = context.NumSamples();
    call.input = context.Input;
    call.output = context.Output;
    if (context.Buses) {
      for (const auto& view : context.Buses->InputBuses) {
        call.inputBusChannels.push_back(view.Channels.size());
        call.busViews.insert(call.busViews.end(), view.Channels.begin(), view.Channels.end());
      }
      for (const auto& view : context.Buses->OutputBuses) {
        call.outputBusChannels.push_back(view.Channels.size());
        call.busViews.insert(call.busViews.end(), view.Channels.begin(), view.Channels.end());
      }
    }
    // Read from the registry at call time, so the record shows which changes had been applied
    // before this segment rendered.
    call.gain = registry->Get(kGain)->GetPlain();
    call.mode = registry->Get(kMode)->GetPlain();
    call.transport = context.Transport;
    for (const midi::Event& event : context.InputEvents()) call.events.push_back(event.String());
    call.mxcsr = _mm_getcsr();
    calls.push_back(call);
    log.push_back(base::Format("process %d gain %v", call.frames, call.gain));
    // Runs once per segment, so a block split in two sends the whole emit list twice, with offsets
    // counted from the start of each segment.
    for (const midi::Event& event : emit) context.AddOutputEvent(event);
    if (spoilViews) {  // a careless processor: the next block must not inherit this
      // Assigns to the span inside the context itself, which is why the damage would reach the
      // next block if the pipeline did not map its views afresh.
      for (std::span<float>& view : context.Input) view = view.first(view.size() / 2);
    }
  }
  void AutomationParameterChanged(uint32_t id, double value) override {
    log.push_back(base::Format("automation %d %v", id, value));
  }
  void ObserveHostCall(const plugin::HostCall& call) override {
    // Turns a host change into a line such as "parameter 0@64 0.8": ID, block offset, normalised
    // value. Calls with other method names leave no trace, which keeps setup calls out of the
    // expected logs.
    if (call.Method == "IAudioProcessor.process.parameter") {
      log.push_back(base::Format("parameter %d@%d %v", call.Int[0], call.Int[1], call.Float));
    } else if (call.Method == "IAudioProcessor.process") {
      // The frame count comes first; the two numbers after it are 1 and 1 for the stereo block and
      // 0 and 0 for a block without buses.
      log.push_back(base::Format("block %d %d %d", call.Int[0], call.Int[1], call.Int[2]));
    }
  }
  void ApplyFactoryProgram(int32_t index) override {
    log.push_back(base::Format("program %d", index));
    // The index is used as a plain value: program 2 gives gain 2, which is 0.2 normalised. Tests
    // can thus tell from the gain which program was applied last.
    registry->Get(kGain)->SetPlain(index);
  }
  plugin::FactoryProgramList FactoryPrograms() override {
    return {.ID = 0, .Name = "Test", .ParameterID = kProgram, .Names = {"A", "B", "C"}};
  }

  std::vector<Call> calls;
  std::vector<std::string> log;
  std::vector<midi::Event> emit;  // output events added in every call
  bool spoilViews = false;        // shortens the context's input views after the call
};

// The defaults describe a stereo processor without programs; a test names just the fields it
// changes.
struct RigOptions {
  std::shared_ptr<bus::Configuration> buses = testing::stereoBuses();
  bool programs = false;
  int32_t maxBlockSize = 1024;
  double sampleRate = 48000;
};

// A component around a RecordingProcessor, initialised, set up, active and processing.
struct Rig {
  // Brings the component up in the order the tests rely on: programs are attached before
  // Initialize, then come setup, activation and the start of processing. The checks are EXPECT
  // because googletest's fatal assertions return from the function and can't be used in a
  // constructor.
  explicit Rig(RigOptions options = {}) {
    auto owned = std::make_unique<RecordingProcessor>(options.buses);
    // Kept for the tests to inspect; the component becomes the owner on the next line, so the
    // pointer lives as long as the component does.
    processor = owned.get();
    component = newComponent(std::move(owned));
    if (options.programs) {
      auto [list, err] = programs::newFactoryPrograms(*processor, processor->registry);
      EXPECT_FALSE(err);
      // Borrowed in the same way, before the list moves into the component. It stays null when the
      // options ask for no programs.
      programs = list.get();
      component->SetPrograms(std::move(list));
    }
    EXPECT_FALSE(component->Initialize(nullptr));
    ProcessSetup setup{.ProcessMode = 0,
                       .SymbolicSampleSize = kSample32,
                       .MaxSamplesPerBlock = options.maxBlockSize,
                       .SampleRate = options.sampleRate};
    EXPECT_FALSE(component->SetupProcessing(&setup));
    EXPECT_FALSE(component->SetActive(true));
    EXPECT_FALSE(component->SetProcessing(true));
  }

  // Empties both records first, so an expected log covers exactly one block however many blocks
  // the rig has processed before.
  Error process(FakeHostBlock& block) {
    processor->log.clear();
    processor->calls.clear();
    return component->Process(&block);
  }

  double gain() const { return processor->registry->Get(kGain)->GetPlain(); }

  RecordingProcessor* processor = nullptr;
  programs::FactoryPrograms* programs = nullptr;
  std::unique_ptr<componentImpl> component;
};

using Log = std::vector<std::string>;

TEST(PipelineTest, WithoutAutomationTheProcessorRunsOnceOnTheHostsBuffers) {
  Rig rig;
  FakeHostBlock block = FakeHostBlock::Stereo(128);
  ASSERT_FALSE(rig.process(block));
  EXPECT_EQ(rig.processor->log, (Log{"block 128 1 1", "process 128 gain 5"}));
  const Call& call = rig.processor->calls.at(0);
  ASSERT_EQ(call.input.size(), 2u);
  ASSERT_EQ(call.output.size(), 2u);
  for (size_t c = 0; c < 2; ++c) {
    // Equal addresses prove that the processor reads and writes the host's memory directly.
    EXPECT_EQ(call.input[c].data(), block.inputs[0].samples[c].data()) << "no copy";
    EXPECT_EQ(call.output[c].data(), block.outputs[0].samples[c].data());
    EXPECT_EQ(call.input[c].size(), 128u);
    EXPECT_EQ(call.output[c].size(), 128u);
  }
  EXPECT_EQ(call.inputBusChannels, (std::vector<size_t>{2}));
  EXPECT_EQ(call.outputBusChannels, (std::vector<size_t>{2}));
}

// A change at offset 0 produces no empty segment in front of it, so two changes at 0 and 64 give
// two segments of 64 frames. For each change the log shows the host's point, the notice to the
// processor and then the audio rendered with the new value: 0.2 on the range 0 to 10 is gain 2.
TEST(PipelineTest, ChangesSplitTheBlockExactlyAtTheirOffsets) {
  Rig rig;
  FakeHostBlock block = FakeHostBlock::Stereo(128);
  block.AddChange(kGain, 0, 0.2);
  block.AddChange(kGain, 64, 0.8);
  ASSERT_FALSE(rig.process(block));
  EXPECT_EQ(rig.processor->log,
            (Log{"block 128 1 1", "parameter 0@0 0.2", "automation 0 0.2", "process 64 gain 2",
                 "parameter 0@64 0.8", "automation 0 0.8", "process 64 gain 8"}));
  const Call& second = rig.processor->calls.at(1);
  ASSERT_EQ(second.output.size(), 2u);
  // The second segment's views start 64 samples into the same host buffer, for input and output
  // alike.
  EXPECT_EQ(second.output[1].data(), block.outputs[0].samples[1].data() + 64);
  EXPECT_EQ(second.output[1].size(), 64u);
  EXPECT_EQ(second.input[0].data(), block.inputs[0].samples[0].data() + 64);
  EXPECT_EQ(second.outputBusChannels, (std::vector<size_t>{2})) << "bus views follow the chunk";

  // After the block the context shows the whole block again.
  process::Context& context = rig.component->CurrentContext();
  // Segments narrow the context while they run, so this checks that the narrowing is undone and
  // nothing of the last 64 frames is left behind.
  EXPECT_EQ(context.NumSamples(), 128);
  ASSERT_EQ(context.Output.size(), 2u);
  EXPECT_EQ(context.Output[0].size(), 128u);
  EXPECT_EQ(context.Buses->OutputBuses[0].Channels.at(0).size(), 128u);
}

// The three changes share offset 32 and are added with the program last. They are observed in that
// order but applied with the program first: it sets gain 2, then the Gain change raises it to 9.
// Were the program applied in queue order, it would overwrite the host's explicit 0.9 and the
// segment would render with gain 2. The program parameter gets a "program" line and no
// "automation" line.
TEST(PipelineTest, OneGroupPerOffsetWithTheProgramChangeFirst) {
  Rig rig({.programs = true});
  FakeHostBlock block = FakeHostBlock::Stereo(128);
  block.AddChange(kMode, 32, 1.0);
  block.AddChange(kGain, 32, 0.9);
  block.AddChange(kProgram, 32, 1.0);  // program "C": gain 2
  ASSERT_FALSE(rig.process(block));
  EXPECT_EQ(rig.processor->log, (Log{"block 128 1 1", "process 32 gain 5", "parameter 7@32 1",
                                     "parameter 0@32 0.9", "parameter 1@32 1", "program 2",
                                     "automation 7 1", "automation 0 0.9", "process 96 gain 9"}));
  // Normalised 1.0 on the stepped range 0 to 3; the Mode change at the same offset took effect in
  // the same group.
  EXPECT_EQ(rig.processor->calls.at(1).mode, 3);
}

TEST(PipelineTest, WhereChangesFallDecidesTheSegments) {
  struct Case {
    const char* name;
    std::vector<int32_t> offsets;  // each sets Gain to 0.1 * (position + 1)
    Log processed;                 // the "process" lines
    double gainAfter;
  };
  // Values follow the position in the list, not the offset. In the unsorted case offset 100 gets
  // 0.1 and offset 20 gets 0.2, so after sorting the block runs 20 frames at gain 5, 80 at gain 2
  // and 28 at gain 1. A change at 128 or later has no frame left to act on and shows up only in
  // the gain afterwards.
  const Case cases[] = {
      {"beyond the block: applied after it", {200}, {"process 128 gain 5"}, 1},
      {"at the block end", {128}, {"process 128 gain 5"}, 1},
      {"negative: before any audio", {-3}, {"process 128 gain 1"}, 1},
      {"unsorted", {100, 20}, {"process 20 gain 5", "process 80 gain 2", "process 28 gain 1"}, 1},
      {"same parameter twice at one offset: the later wins",
       {50, 50},
       {"process 50 gain 5", "process 78 gain 2"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    FakeHostBlock block = FakeHostBlock::Stereo(128);
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      block.AddChange(kGain, c.offsets[i], 0.1 * static_cast<double>(i + 1));
    }
    ASSERT_FALSE(rig.process(block));
    Log processed;
    for (const std::string& line : rig.processor->log) {
      // Picks out the audio calls; the "parameter", "automation" and "block" lines are covered by
      // other tests.
      if (line.starts_with("process")) processed.push_back(line);
    }
    EXPECT_EQ(processed, c.processed);
    // Read once the block is over, so it includes changes that were applied after the last frame.
    EXPECT_DOUBLE_EQ(rig.gain(), c.gainAfter);
  }
}

TEST(PipelineTest, AFullChangeStoreCoalescesPerParameterAndDropsTheRest) {
  Rig rig({.maxBlockSize = 128});  // a store of 128 entries
  FakeHostBlock block = FakeHostBlock::Stereo(128);
  // One Gain point per frame, 0 to 127, uses up all 128 entries, so the two points added next meet
  // a full store.
  for (int32_t offset = 0; offset < 128; ++offset) block.AddChange(kGain, offset, 0.5);
  // Goes into the Gain queue, which already has entries: the newest of them gives way, and the
  // store then holds offsets 0 to 126 and 200.
  block.queues[0].points.push_back({200, 0.3});  // replaces the point at 127
  block.AddChange(kMode, 10, 1.0);               // no entry of its own: dropped
  ASSERT_FALSE(rig.process(block));

  process::Context& context = rig.component->CurrentContext();
  EXPECT_EQ(context.CoalescedCount(), 1u);
  EXPECT_EQ(context.DroppedCount(), 1u);
  const std::vector<Call>& calls = rig.processor->calls;
  // The changes at 0 to 126 start 127 segments. The first 126 are one frame long and the last
  // covers frames 126 and 127, hence the 2 frames expected below.
  ASSERT_EQ(calls.size(), 127u) << "no change at 127 any more";
  EXPECT_EQ(calls.back().frames, 2);
  EXPECT_DOUBLE_EQ(rig.gain(), 3) << "the coalesced point applies after the block";
  // Still the starting value: the Mode change was counted as dropped and must not leak into the
  // audio.
  EXPECT_EQ(calls.back().mode, 0);
}

// A host may send parameter changes with no audio at all. They must still reach the registry and
// the processor's notices, while ProcessAudio is not called, as the missing "process" line shows.
TEST(PipelineTest, AFlushWithoutBuffersAppliesTheChanges) {
  Rig rig;
  FakeHostBlock block;  // 0 samples, no buses
  block.AddChange(kGain, 0, 0.7);
  ASSERT_FALSE(rig.process(block));
  EXPECT_EQ(rig.processor->log, (Log{"block 0 0 0", "parameter 0@0 0.7", "automation 0 0.7"}));
  EXPECT_DOUBLE_EQ(rig.gain(), 7);
}

TEST(PipelineTest, HostFaultsInTheChangesAreSkipped) {
  Rig rig;
  FakeHostBlock block = FakeHostBlock::Stereo(64);
  block.AddChange(kGain, 10, 0.1);
  // A point the host refuses to hand over neither changes the gain nor splits the block: there is
  // no segment boundary at 20.
  block.queues[0].points.push_back({20, 0.2, /*refused=*/true});
  // The queue is counted by the host but can't be fetched, so the block has no boundary at 30 and
  // Mode stays as it was.
  block.queues.push_back({kMode, {{30, 1.0}}, /*absent=*/true});
  block.AddChange(99, 40, 0.5);  // no such parameter: splits, changes nothing
  ASSERT_FALSE(rig.process(block));
  // Boundaries at 10 and 40 give segments of 10, 30 and 24 frames, 64 in total. The unknown
  // parameter 99 is observed and splits the block, yet has no "automation" line and leaves the
  // gain at 1.
  EXPECT_EQ(rig.processor->log,
            (Log{"block 64 1 1", "process 10 gain 5", "parameter 0@10 0.1", "automation 0 0.1",
                 "process 30 gain 1", "parameter 99@40 0.5", "process 24 gain 1"}));
}

// A bus that can't be mapped loses its channels as a whole, and the fault stays on its own side:
// in each case the other direction keeps both channels. Processing itself still succeeds.
TEST(PipelineTest, OnlyActiveWellFormedBusesAreMapped) {
  struct Case {
    const char* name;
    // Damages the host block after it is built; the lambdas capture nothing, so they convert to
    // this plain function pointer.
    void (*spoil)(FakeHostBlock&);
    bool deactivateOutput;
    size_t inputs;
    size_t outputs;
  };
  const Case cases[] = {
      {"inactive output bus", [](FakeHostBlock&) {}, true, 2, 0},
      {"host channel count differs", [](FakeHostBlock& b) { b.outputs[0].numChannels = 1; }, false,
       2, 0},
      {"no channel table", [](FakeHostBlock& b) { b.inputs[0].noTable = true; }, false, 0, 2},
      {"one channel pointer missing", [](FakeHostBlock& b) { b.inputs[0].pointers[1] = nullptr; },
       false, 0, 2},
      {"no output buffers at all", [](FakeHostBlock& b) { b.outputs.clear(); }, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    if (c.deactivateOutput) {
      ASSERT_FALSE(rig.component->ActivateBus(bus::kAudio, bus::kOutput, 0, false));
    }
    FakeHostBlock block = FakeHostBlock::Stereo(32);
    c.spoil(block);
    ASSERT_FALSE(rig.process(block));
    const Call& call = rig.processor->calls.at(0);
    EXPECT_EQ(call.input.size(), c.inputs);
    EXPECT_EQ(call.output.size(), c.outputs);
    // The unmapped bus keeps its place in the list as a view with 0 channels, so bus indices don't
    // shift for the processor.
    EXPECT_EQ(call.inputBusChannels, (std::vector<size_t>{c.inputs}));
    EXPECT_EQ(call.outputBusChannels, (std::vector<size_t>{c.outputs}));
    EXPECT_EQ(call.frames, 32);
  }
}

// The channel views one call saw, as comparable values: inputs, outputs, then the bus views.
std::vector<std::pair<const float*, size_t>> viewsOf(const Call& call) {
  // Spans have no equality operator, so each becomes an address and a length. For a stereo call
  // that is 8 channel entries, 2 inputs, 2 outputs and the same 4 again from the bus views,
  // followed by 3 entries for the counts.
  std::vector<std::pair<const float*, size_t>> views;
  for (const auto* list : {&call.input, &call.output, &call.busViews}) {
    for (std::span<float> view : *list) views.emplace_back(view.data(), view.size());
  }
  // Counts travel as lengths with a null address, so a single vector comparison also catches a bus
  // that has gone missing or has the wrong number of channels.
  views.emplace_back(nullptr, call.inputBusChannels.size() + call.outputBusChannels.size());
  for (size_t channels : call.inputBusChannels) views.emplace_back(nullptr, channels);
  for (size_t channels : call.outputBusChannels) views.emplace_back(nullptr, channels);
  return views;
}

// One component processes a run of blocks whose buffers change from one block to the next; each
// block must see exactly the views that a component seeing that block first would.
TEST(PipelineTest, EveryBlockIsMappedFromItsOwnBuffers) {
  struct Step {
    const char* name;
    void (*change)(FakeHostBlock&);
    bool outputActive = true;
    bool spoil = false;  // the processor shortens the input views of this block
  };
  // Static so that the lambdas below can name it without a capture. Its 64 samples cover the
  // longest block in the run.
  static std::vector<float> other(64, 3);
  // The steps build on one another because they all change the same block: a swapped buffer or a
  // missing pointer stays until a later step puts it back. "The same fault again" depends on that,
  // as it changes nothing itself. The order sets up the transitions, so moving a step changes what
  // the ones after it test.
  const Step steps[] = {
      {"first block", [](FakeHostBlock&) {}},
      {"the same buffers again", [](FakeHostBlock&) {}},
      {"another output buffer", [](FakeHostBlock& b) { b.outputs[0].pointers[1] = other.data(); }},
      {"another input buffer", [](FakeHostBlock& b) { b.inputs[0].pointers[0] = other.data(); }},
      {"fewer frames", [](FakeHostBlock& b) { b.numSamples = 16; }},
      {"more frames", [](FakeHostBlock& b) { b.numSamples = 64; }},
      {"an input pointer missing", [](FakeHostBlock& b) { b.inputs[0].pointers[1] = nullptr; }},
      {"the same fault again", [](FakeHostBlock&) {}},
      {"the pointer back",
       [](FakeHostBlock& b) { b.inputs[0].pointers[1] = b.inputs[0].samples[1].data(); }},
      {"output bus deactivated", [](FakeHostBlock&) {}, false},
      {"output bus active again", [](FakeHostBlock&) {}},
      {"host's channel count differs", [](FakeHostBlock& b) { b.outputs[0].numChannels = 1; }},
      {"count back", [](FakeHostBlock& b) { b.outputs[0].numChannels = 2; }},
      {"no input table", [](FakeHostBlock& b) { b.inputs[0].noTable = true; }},
      {"table back", [](FakeHostBlock& b) { b.inputs[0].noTable = false; }},
      {"processor spoils the views", [](FakeHostBlock&) {}, true, true},
      {"block after the spoiling", [](FakeHostBlock&) {}},
      {"automated block", [](FakeHostBlock& b) { b.AddChange(kGain, 8, 0.5); }},
      {"steady block after the segments", [](FakeHostBlock& b) { b.queues.clear(); }},
      {"no output buffers", [](FakeHostBlock& b) { b.outputs.clear(); }},
  };
  Rig rig;
  FakeHostBlock block = FakeHostBlock::Stereo(64);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(block);
    ASSERT_FALSE(rig.component->ActivateBus(bus::kAudio, bus::kOutput, 0, step.outputActive));
    // The shortening happens after the call is recorded, so the spoiled step still matches; any
    // harm would show in the step after it.
    rig.processor->spoilViews = step.spoil;
    ASSERT_FALSE(rig.process(block));
    // The reference: a new component that has no earlier block to remember and whose processor
    // leaves the views alone. It needs the same bus activation to be comparable.
    Rig fresh;
    ASSERT_FALSE(fresh.component->ActivateBus(bus::kAudio, bus::kOutput, 0, step.outputActive));
    ASSERT_FALSE(fresh.process(block));
    // Has to hold before the loop indexes both lists. The automated block makes two calls, frames
    // 0 to 7 and 8 to 63, and the others make one.
    ASSERT_EQ(rig.processor->calls.size(), fresh.processor->calls.size());
    for (size_t i = 0; i < rig.processor->calls.size(); ++i) {
      // Compares views and counts only; the gain may differ, since the long-lived component keeps
      // its parameter values from earlier steps.
      EXPECT_EQ(viewsOf(rig.processor->calls[i]), viewsOf(fresh.processor->calls[i])) << i;
    }
  }
}

TEST(PipelineTest, WhatFailsOrIsSkippedTouchesNothing) {
  struct Case {
    const char* name;
    bool processing;
    int32_t sampleSize;
    const char* error;  // empty: succeeds
    Log log;
  };
  // The two cases stop at different points. A component that is not processing reports success
  // without even observing the block, while an unsupported sample size is found after the "block"
  // line and returned as an error.
  const Case cases[] = {
      {"not processing", false, kSample32, "", {}},
      {"64-bit samples",
       true,
       kSample64,
       "process: host requested an unsupported sample size",
       {"block 16 1 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    // Switches off again what the rig has just started, or confirms it for the second case.
    ASSERT_FALSE(rig.component->SetProcessing(c.processing));
    // The output starts at -7, a value that neither silence nor a copy of the input would produce,
    // so any write by the pipeline is noticed.
    FakeHostBlock block = FakeHostBlock::Stereo(16, 1, -7);
    block.sampleSize = c.sampleSize;
    block.AddChange(kGain, 0, 0.1);
    const Error err = rig.process(block);
    EXPECT_EQ(err.Message(), c.error);
    EXPECT_EQ(rig.processor->log, c.log);
    // The change at offset 0 would have set the gain to 1.
    EXPECT_DOUBLE_EQ(rig.gain(), 5) << "changes are not applied";
    for (const auto& channel : block.outputs[0].samples) {
      EXPECT_EQ(channel, std::vector<float>(16, -7));
    }
  }
}

TEST(PipelineTest, NoProcessDataFails) {
  Rig rig;
  EXPECT_EQ(rig.component->Process(nullptr).Message(), "process: nil process data");
}

// Musical time moves with the tempo: at 120 beats per minute and 48000 samples per second a
// quarter note lasts 24000 frames, so 64 frames add 64/24000 to the position of 2. Both sample
// positions move by 64, while the bar position and the samples to the next clock stay as the host
// sent them.
TEST(PipelineTest, EachChunkSeesTheTransportAtItsFirstFrame) {
  Rig rig;
  process::TransportInfo host{.IsPlaying = true,
                              .Tempo = 120,
                              .ProjectTimeMusic = 2,
                              .BarPositionMusic = 1,
                              .ProjectTimeSamples = 1000,
                              .ContinuousTimeSamples = 5000,
                              .SamplesToNextClock = 9,
                              .HasTempo = true,
                              .HasMusicalTime = true,
                              .HasBarPosition = true,
                              .HasContinuousTime = true};
  FakeHostBlock block = FakeHostBlock::Stereo(128);
  block.transport = host;
  block.AddChange(kGain, 64, 0.5);
  ASSERT_FALSE(rig.process(block));
  ASSERT_EQ(rig.processor->calls.size(), 2u);
  const process::TransportInfo& first = rig.processor->calls[0].transport;
  const process::TransportInfo& second = rig.processor->calls[1].transport;
  EXPECT_EQ(first.ProjectTimeSamples, 1000);
  EXPECT_EQ(second.ProjectTimeSamples, 1064);
  EXPECT_EQ(second.ContinuousTimeSamples, 5064);
  EXPECT_DOUBLE_EQ(second.ProjectTimeMusic, 2 + 64.0 / 24000);
  EXPECT_EQ(second.BarPositionMusic, 1);
  EXPECT_EQ(second.SamplesToNextClock, 9);
  // The shift applies to the segment alone; after the block the context has the host's own
  // position again.
  EXPECT_EQ(rig.component->CurrentContext().Transport.ProjectTimeSamples, 1000) << "restored";

  host.IsPlaying = false;
  block.transport = host;
  // The change at 64 is still in the block, so this one splits in two as well and there is a
  // second call to look at.
  ASSERT_FALSE(rig.process(block));
  EXPECT_EQ(rig.processor->calls.at(1).transport.ProjectTimeSamples, 1000) << "stopped: as sent";
}

// Every segment is moved from the block's transport, not from the segment before, and sees
// views of exactly its own frames, in the lists and in the bus views.
TEST(PipelineTest, EverySegmentIsCutFromTheBlockItself) {
  Rig rig;
  FakeHostBlock block = FakeHostBlock::Stereo(128);
  block.transport = process::TransportInfo{.IsPlaying = true, .ProjectTimeSamples = 1000};
  // Three changes make the error of adding up shifts visible: moving the third segment on from the
  // second would give 1000 + 16 + 48 = 1064 where 1048 is right.
  for (int32_t offset : {16, 48, 112}) block.AddChange(kGain, offset, 0.5);
  ASSERT_FALSE(rig.process(block));
  struct Want {
    int32_t start;
    int32_t frames;
  };
  // The boundaries 16, 48 and 112 in a block of 128: each length is the distance to the next
  // boundary or to the end.
  const Want want[] = {{0, 16}, {16, 32}, {48, 64}, {112, 16}};
  ASSERT_EQ(rig.processor->calls.size(), std::size(want));
  const Call& whole = rig.processor->calls[0];  // starts where the block starts
  ASSERT_EQ(whole.busViews.size(), 4u);
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    const Call& call = rig.processor->calls[i];
    EXPECT_EQ(call.transport.ProjectTimeSamples, 1000 + want[i].start);
    EXPECT_EQ(call.frames, want[i].frames);
    // Inputs first and outputs after them, the order in which busViews was filled, so one index
    // addresses the same channel in both.
    std::vector<std::span<float>> views = call.input;
    views.insert(views.end(), call.output.begin(), call.output.end());
    ASSERT_EQ(views.size(), 4u);
    ASSERT_EQ(call.busViews.size(), 4u);
    for (size_t v = 0; v < views.size(); ++v) {
      // The first segment's views begin at frame 0 of each channel, so adding the start gives the
      // address this segment must have.
      EXPECT_EQ(views[v].data(), whole.busViews[v].data() + want[i].start);
      EXPECT_EQ(views[v].size(), static_cast<size_t>(want[i].frames));
      EXPECT_EQ(call.busViews[v].data(), views[v].data());
      EXPECT_EQ(call.busViews[v].size(), views[v].size());
    }
  }
  EXPECT_EQ(rig.component->CurrentContext().Transport.ProjectTimeSamples, 1000);
  EXPECT_EQ(rig.component->CurrentContext().NumSamples(), 128);
}

// The processor must run with both bits set whatever the host had, and the host must get its own
// setting back. Clearing the bits afterwards would be wrong for a host that uses them, hence the
// three starting states: none, flush-to-zero alone and both.
TEST(PipelineTest, FlushToZeroAndDenormalsAreZeroHoldOnlyDuringTheCall) {
  constexpr uint32_t kBits = kFlushToZeroBit | kDenormalsAreZeroBit;
  const uint32_t original = _mm_getcsr();
  for (uint32_t hostBits : {0u, kFlushToZeroBit, kBits}) {
    SCOPED_TRACE(hostBits);
    Rig rig;
    // Changes the two bits and keeps the rest of the register as it was. The rig is built before
    // this, so its setup runs under the original setting.
    _mm_setcsr((original & ~kBits) | hostBits);
    FakeHostBlock block = FakeHostBlock::Stereo(8);
    // Splits the block, so the check on the bits covers two calls instead of one.
    block.AddChange(kGain, 4, 0.5);
    ASSERT_FALSE(rig.process(block));
    // Read straight after the block and before the original value goes back, because the
    // comparisons further down run under the original setting.
    const uint32_t after = _mm_getcsr();
    _mm_setcsr(original);
    for (const Call& call : rig.processor->calls) EXPECT_EQ(call.mxcsr & kBits, kBits);
    EXPECT_EQ(after & kBits, hostBits);
  }
}

// The split at 64 sorts events into segments and makes their offsets relative: 70 becomes 6 in the
// second segment and 64 becomes 0. They come out by offset although the host lists 70 before 64.
// Velocities are scaled to 127 and rounded, so 0.5 gives 64 and 0.1 gives 13. Unknown types,
// refused events and offsets outside the block are left out.
TEST(PipelineTest, InputEventsArePublishedPerChunkFromTheirOffsets) {
  Rig rig;
  FakeHostBlock block = FakeHostBlock::Stereo(128);
  using HostEvent = process::HostNoteEvent;
  block.events = {{{HostEvent::kNoteOn, 10, 0, 60, 0.5f}, false},
                  {{HostEvent::kNoteOn, 70, 1, 62, 1.0f}, false},
                  {{HostEvent::kOther, 71, 0, 0, 0}, false},
                  {{HostEvent::kNoteOff, 72, 1, 62, 0}, true},  // the host refuses it
                  {{HostEvent::kNoteOff, 64, 2, 64, 0.1f}, false},
                  {{HostEvent::kNoteOff, 128, 0, 1, 0}, false},  // past the block
                  {{HostEvent::kNoteOff, -1, 0, 1, 0}, false}};  // before it
  block.AddChange(kGain, 64, 0.5);
  ASSERT_FALSE(rig.process(block));
  ASSERT_EQ(rig.processor->calls.size(), 2u);
  EXPECT_EQ(rig.processor->calls[0].events,
            (std::vector<std::string>{"NoteOn{ch:0, note:60, vel:64, offset:10}"}));
  EXPECT_EQ(rig.processor->calls[1].events,
            (std::vector<std::string>{"NoteOff{ch:2, note:64, vel:13, offset:0}",
                                      "NoteOn{ch:1, note:62, vel:127, offset:6}"}));

  block.queues.clear();
  ASSERT_FALSE(rig.process(block));
  // The same host events without the split: the three usable ones arrive in one call.
  EXPECT_EQ(rig.processor->calls.at(0).events.size(), 3u) << "the whole block at once";
}

// Room for input events is fixed by the setup and not by the block at hand, which has 64 frames in
// every case here. What doesn't fit is dropped and counted.
TEST(PipelineTest, InputEventsBeyondTheRoomOfTheSetupAreCountedAndReportedOnce) {
  const auto withNoteInput = std::make_shared<bus::Configuration>(bus::NewBuilder()
                                                                      .WithAudioInput("In", 2)
                                                                      .WithAudioOutput("Out", 2)
                                                                      .WithEventInput("Notes", 16)
                                                                      .MustBuild());
  struct Case {
    const char* name;
    std::shared_ptr<bus::Configuration> buses;
    int32_t maxBlockSize;
    size_t room;  // one event per frame of the announced block, 128 to 8192
  };
  // Announcing 64 frames is raised to 128 entries and 1 << 20 is cut to 8192. Without an event
  // input bus the room stays at 128 even for 1024 frames.
  const Case cases[] = {
      {"small blocks", withNoteInput, 64, 128},
      {"1024 frames", withNoteInput, 1024, 1024},
      {"huge blocks", withNoteInput, 1 << 20, 8192},
      {"no event input", testing::stereoBuses(), 1024, 128},
  };
  constexpr size_t kSurplus = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig({.buses = c.buses, .maxBlockSize = c.maxBlockSize});
    FakeHostBlock block = FakeHostBlock::Stereo(64);
    using HostEvent = process::HostNoteEvent;
    // Five more than fit, all at the same offset, so the number that gets through depends on the
    // room and not on where the events lie.
    block.events.assign(c.room + kSurplus, {HostEvent{HostEvent::kNoteOn, 3, 0, 60, 0.5f}, false});
    for (int round = 1; round <= 2; ++round) {
      ASSERT_FALSE(rig.process(block));
      EXPECT_EQ(rig.processor->calls.at(0).events.size(), c.room);
      // The count runs on across blocks and across the deactivation in between: 5 after the first
      // round, 10 after the second.
      EXPECT_EQ(rig.component->DroppedInputEvents(), round * kSurplus);
      // Reported off the audio thread, the first time only.
      ::testing::internal::CaptureStderr();
      // Deactivating is what writes the message, so the capture of the error stream has to be
      // running by now.
      EXPECT_FALSE(rig.component->SetActive(false));
      const std::string log = ::testing::internal::GetCapturedStderr();
      // The second round dropped five events as well, but stays silent because the loss was
      // already reported.
      EXPECT_EQ(log, round == 1 ? base::Format("orvane: 5 input events dropped: more in one block "
                                               "than the %d the processing setup has room for\n",
                                               static_cast<int64_t>(c.room))
                                : "");
      // Makes the component ready for the next round, which processes another block.
      EXPECT_FALSE(rig.component->SetActive(true));
    }
  }
}

// The stereo layout plus one event output bus, the one thing testing::stereoBuses lacks for
// sending notes.
std::shared_ptr<bus::Configuration> busesWithNoteOutput() {
  return std::make_shared<bus::Configuration>(bus::NewBuilder()
                                                  .WithAudioInput("In", 2)
                                                  .WithAudioOutput("Out", 2)
                                                  .WithEventOutput("Notes", 16)
                                                  .MustBuild());
}

TEST(PipelineTest, WellFormedOutputNotesReachTheHostAtTheirBlockOffset) {
  Rig rig({.buses = busesWithNoteOutput()});
  // A valid note in everything but its type, so the type is the one reason left to hold it back.
  midi::Event control = midi::NewNoteOn(0, 1, 1, 3);
  control.Type = midi::EventType::kControlChange;
  // The first two are well formed. The others each break one rule: velocity 200, channel 16, note
  // 200, offset 64 in a segment whose last frame is 63, offset -1, and a type that is not a note.
  rig.processor->emit = {midi::NewNoteOn(1, 60, 100, 10), midi::NewNoteOff(2, 61, 0, 0),
                         midi::NewNoteOn(0, 60, 200, 1),  midi::NewNoteOn(16, 60, 1, 1),
                         midi::NewNoteOn(0, 200, 1, 1),   midi::NewNoteOn(0, 60, 1, 64),
                         midi::NewNoteOn(0, 60, 1, -1),   control};
  FakeHostBlock block = FakeHostBlock::Stereo(128);
  block.AddChange(kGain, 64, 0.5);
  ASSERT_FALSE(rig.process(block));
  using Note = FakeHostBlock::OutputNote;
  // Two segments of 64 frames emit the same list, so both good notes appear twice, the second time
  // moved by 64: 10 becomes 74. Within a segment the note-off at 0 goes out before the note-on at
  // 10, although it was emitted after it.
  EXPECT_EQ(block.outputNotes, (std::vector<Note>{{0, 2, 61, 0, false},
                                                  {10, 1, 60, 100, true},
                                                  {64, 2, 61, 0, false},
                                                  {74, 1, 60, 100, true}}));
  // Notes that were held back must not stay queued either, or they would turn up again in a later
  // block.
  EXPECT_TRUE(rig.component->CurrentContext().Events().OutputQueue().Empty());
}

// With nowhere to send them, notes are discarded quietly: the block still succeeds and the
// processor doesn't have to know whether anyone listens.
TEST(PipelineTest, OutputNotesNeedAnActiveNoteBusAndAHostList) {
  struct Case {
    const char* name;
    std::shared_ptr<bus::Configuration> buses;
    bool deactivate;
    bool hostList;
  };
  const Case cases[] = {
      {"no event output bus", testing::stereoBuses(), false, true},
      {"inactive event output bus", busesWithNoteOutput(), true, true},
      {"no host list", busesWithNoteOutput(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig({.buses = c.buses});
    if (c.deactivate) {
      ASSERT_FALSE(rig.component->ActivateBus(bus::kEvent, bus::kOutput, 0, false));
    }
    rig.processor->emit = {midi::NewNoteOn(1, 60, 100, 10)};
    FakeHostBlock block = FakeHostBlock::Stereo(32);
    // Stands for a host that passes no list for output events.
    block.hasOutputList = c.hostList;
    ASSERT_FALSE(rig.process(block));
    EXPECT_TRUE(block.outputNotes.empty());
  }
}

// The choice waits between the two threads: SetParamNormalized just notes it, and the next block
// picks it up ahead of its first segment. With three programs, normalised 1.0 is index 2, so the
// block renders with gain 2 from its first frame.
TEST(PipelineTest, AProgramChosenOnTheControllerIsAppliedBeforeTheNextBlockRenders) {
  Rig rig({.programs = true});
  ASSERT_FALSE(rig.component->SetParamNormalized(kProgram, 1.0));
  EXPECT_TRUE(rig.processor->log.empty()) << "nothing happens on the controller thread";
  FakeHostBlock block = FakeHostBlock::Stereo(32);
  ASSERT_FALSE(rig.process(block));
  EXPECT_EQ(rig.processor->log, (Log{"block 32 1 1", "program 2", "process 32 gain 2"}));
  // The program parameter agrees with the program that is now in effect.
  EXPECT_EQ(rig.programs->Parameter().GetPlain(), 2);
  ASSERT_FALSE(rig.process(block));
  // Picking the choice up also clears it; a second "program 2" here would undo gain changes made
  // since.
  EXPECT_EQ(rig.processor->log, (Log{"block 32 1 1", "process 32 gain 2"})) << "once";
}

// When the block brings its own program change, the controller's waiting choice is not applied at
// the start, so the first 16 frames keep gain 5. If the host names the same program, its change
// settles the matter. If it names another, the choice stays waiting and takes effect at the start
// of the next block.
TEST(PipelineTest, AHostProgramChangeInTheBlockDecidesAboutTheControllersChoice) {
  struct Case {
    const char* name;
    double hostValue;  // the host's program change at offset 16
    Log first;
    Log second;  // the next block, without changes
  };
  // The controller has chosen index 2. A host value of 1.0 is that same program, and 0.5 is index
  // 1, the middle one of three.
  const Case cases[] = {
      {"the same program: applied once, at the host's offset",
       1.0,
       {"block 32 1 1", "process 16 gain 5", "parameter 1@16 1", "program 2", "process 16 gain 2"},
       {"block 32 1 1", "process 32 gain 2"}},
      {"another program: the host's first, the controller's in the next block",
       0.5,
       {"block 32 1 1", "process 16 gain 5", "parameter 1@16 0.5", "program 1",
        "process 16 gain 1"},
       {"block 32 1 1", "program 2", "process 32 gain 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig({.programs = true});
    // Pins the gain that the first segment of each case is expected to show, before the controller
    // makes its choice.
    rig.processor->registry->Get(kGain)->SetPlain(5);
    ASSERT_FALSE(rig.component->SetParamNormalized(kProgram, 1.0));
    FakeHostBlock block = FakeHostBlock::Stereo(32);
    block.AddChange(kProgram, 16, c.hostValue);
    ASSERT_FALSE(rig.process(block));
    EXPECT_EQ(rig.processor->log, c.first);
    // Without this the host's program change would be sent again and the second block could not
    // show what was left waiting.
    block.queues.clear();
    ASSERT_FALSE(rig.process(block));
    EXPECT_EQ(rig.processor->log, c.second);
  }
}

}  // namespace
}  // namespace orvane::component
