// The pipeline's block path allocates nothing and takes no lock, including the parts the ring
// modulator does not use: note events in and out, automation notices and program changes from
// the host and the controller. This binary replaces the global operator new and wraps the pthread
// lock calls, and counts only what the test thread does inside Process.
#include <gtest/gtest.h>

#include <memory>

#include "audio_thread_counter.h"
#include "fake_host_block.h"
#include "runtime/component/component_impl.h"
#include "runtime/plugin/factory_programs.h"
#include "runtime/programs/factory_programs.h"
#include "test_processors.h"

namespace orvane::component {
namespace {

using testing::FakeHostBlock;

// Emits two notes per call, listens to automation and offers programs that set the gain.
class NoteProcessor final : public testing::FakeProcessor,
                            public plugin::AutomationParameterProcessor,
                            public plugin::FactoryProgramProvider {
 public:
  NoteProcessor()
      : FakeProcessor(std::make_shared<bus::Configuration>(bus::NewBuilder()
                                                               .WithAudioInput("In", 2)
                                                               .WithAudioOutput("Out", 2)
                                                               .WithEventInput("Notes In", 16)
                                                               .WithEventOutput("Notes", 16)
                                                               .MustBuild())),
        gain(registry->Get(0)) {}
  void ProcessAudio(process::Context& context) override {
    for (const midi::Event& event : context.InputEvents()) heard += event.Data1;
    context.AddOutputEvent(midi::NewNoteOn(0, 60, 100, 0));
    context.AddOutputEvent(midi::NewNoteOff(0, 60, 0, context.NumSamples() - 1));
  }
  void AutomationParameterChanged(uint32_t, double) override { ++notices; }
  // Through a pointer taken up front: the registry's lookups take its lock.
  void ApplyFactoryProgram(int32_t index) override { gain->SetPlain(index); }
  plugin::FactoryProgramList FactoryPrograms() override {
    return {.ID = 0, .Name = "Test", .ParameterID = 1, .Names = {"A", "B", "C"}};
  }
  param::Parameter* const gain;
  int heard = 0;
  int notices = 0;
};

TEST(PipelineAllocationTest, SteadyStateBlocksNeitherAllocateNorLock) {
  auto owned = std::make_unique<NoteProcessor>();
  NoteProcessor* processor = owned.get();
  auto component = newComponent(std::move(owned));
  auto [programs, err] = programs::newFactoryPrograms(*processor, processor->registry);
  ASSERT_FALSE(err);
  component->SetPrograms(std::move(programs));
  ProcessSetup setup{.MaxSamplesPerBlock = 256, .SampleRate = 48000};
  ASSERT_FALSE(component->Initialize(nullptr));
  ASSERT_FALSE(component->SetupProcessing(&setup));
  ASSERT_FALSE(component->SetActive(true));
  ASSERT_FALSE(component->SetProcessing(true));

  FakeHostBlock block = FakeHostBlock::Stereo(256);
  block.outputNotes.reserve(4096);
  using HostEvent = process::HostNoteEvent;
  block.events = {{{HostEvent::kNoteOn, 3, 0, 60, 0.5f}, false},
                  {{HostEvent::kNoteOff, 130, 0, 60, 0.0f}, false}};
  block.transport = process::TransportInfo{.IsPlaying = true, .Tempo = 100, .HasTempo = true};

  for (int round = 0; round < 32; ++round) {
    SCOPED_TRACE(round);
    block.queues.clear();
    for (int32_t offset = 0; offset < 256; offset += 16) {
      block.AddChange(0, offset, (round + offset) % 5 / 5.0);
    }
    block.AddChange(1, 64 + round, (round % 3) / 2.0);
    if (round % 4 == 1) {
      ASSERT_FALSE(component->SetParamNormalized(1, 1.0));
    }
    block.outputNotes.clear();

    Error result;
    const orvane::testsupport::AudioThreadCounts counts =
        orvane::testsupport::CountWhile([&] { result = component->Process(&block); });
    ASSERT_FALSE(result);
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.locks, 0u);
    const size_t chunks = (64 + round) % 16 == 0 ? 16 : 17;
    EXPECT_EQ(block.outputNotes.size(), 2 * chunks) << "two notes per chunk reach the host";
  }
  EXPECT_GT(processor->notices, 0);
  EXPECT_GT(processor->heard, 0);
}

}  // namespace
}  // namespace orvane::component
