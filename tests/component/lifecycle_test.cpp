/*
 * Follows a component through its life: construction, initialisation, setup, activation,
 * processing and termination. Fake processors record what they are asked and fail on demand, so
 * the tests can check the arguments passed on, the errors returned and the state left after a
 * failure. Setup is the central step, as it stores the host's rate and block size, initialises the
 * processor and replaces the processing context. The last tests attach a program list and check
 * how processing and parameter changes reach it.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>

#include "fake_host_block.h"
#include "runtime/component/component_impl.h"
#include "runtime/component/errors.h"
#include "runtime/component/program_list.h"
#include "test_processors.h"

namespace orvane::component {
namespace {

using testing::CapacityFake;
using testing::ErrTestFailure;
using testing::FakeProcessor;
using testing::InitializeCall;
using testing::ProcessingStateFake;
using testing::TerminatingFake;

// A component around a processor of type P that the test keeps a pointer to.
template <class P>
struct Made {
  P* processor;
  std::unique_ptr<componentImpl> component;
};

template <class P, class... Args>
Made<P> make(Args&&... args) {
  // The raw pointer is taken before ownership moves into the component. Tests use it to steer and
  // inspect the fake, so it must not be used once the component is gone.
  auto processor = std::make_unique<P>(std::forward<Args>(args)...);
  P* raw = processor.get();
  return {raw, newComponent(std::move(processor))};
}

TEST(ComponentTest, NewComponentNeedsAProcessor) { EXPECT_EQ(newComponent(nullptr), nullptr); }

// The component has a usable context from construction, before the processor has been initialised.
// Its bus views are still null and the sample rate is 0, since both come with the setup.
TEST(ComponentTest, StartsWithAnInitialContextOf8192Samples) {
  auto [processor, component] = make<FakeProcessor>();
  process::Context& context = component->CurrentContext();
  EXPECT_EQ(context.MaxBlockSize(), 8192);
  EXPECT_EQ(context.Params(), processor->registry);
  EXPECT_EQ(context.Buses, nullptr);
  EXPECT_EQ(component->SampleRate(), 0);
  EXPECT_FALSE(component->Processing());
  EXPECT_TRUE(processor->initializeCalls.empty());
}

// Before the host announces its block the component holds only the least resources; the setup
// sizes them from the announced block.
TEST(ComponentTest, ResourcesAreSizedFromTheAnnouncedBlockAtSetup) {
  struct Case {
    int32_t block;
    size_t changes;
    size_t scratch;
  };
  // Room for parameter changes follows the block size between 128 and 16384: 32 is raised to 128
  // and 100000 is cut to 16384. The scratch buffers take the block size as it is. A block of 0
  // keeps the initial 8192, which then sizes both.
  const Case cases[] = {{0, 8192, 8192}, {32, 128, 32}, {512, 512, 512}, {100000, 16384, 100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    auto [processor, component] = make<FakeProcessor>();
    ASSERT_FALSE(component->Initialize(nullptr));
    // Read only before the setup below, which replaces the context this refers to.
    process::Context& initial = component->CurrentContext();
    EXPECT_EQ(initial.ParameterChangeCapacity(), 128u);
    EXPECT_TRUE(initial.WorkBuffer().empty());
    EXPECT_TRUE(initial.TempBuffer().empty());

    ProcessSetup setup{.MaxSamplesPerBlock = c.block, .SampleRate = 48000};
    ASSERT_FALSE(component->SetupProcessing(&setup));
    // Fetched again, because the setup has installed a new context.
    process::Context& context = component->CurrentContext();
    EXPECT_EQ(context.ParameterChangeCapacity(), c.changes);
    EXPECT_EQ(context.WorkBuffer().size(), c.scratch);
    EXPECT_EQ(context.TempBuffer().size(), c.scratch);
  }
}

TEST(ComponentTest, ControllerClassIDIsSixteenZeroBytes) {
  auto [processor, component] = make<FakeProcessor>();
  EXPECT_EQ(component->GetControllerClassID(), (std::array<uint8_t, 16>{}));
}

TEST(ComponentTest, OnlyThirtyTwoBitSamplesCanBeProcessed) {
  auto [processor, component] = make<FakeProcessor>();
  struct Case {
    int32_t size;
    bool ok;
  };
  for (const Case& c :
       {Case{kSample32, true}, Case{kSample64, false}, Case{-1, false}, Case{2, false}}) {
    SCOPED_TRACE(c.size);
    Error err = component->CanProcessSampleSize(c.size);
    // The negated error is true on success, which makes it comparable with the expected outcome.
    EXPECT_EQ(!err, c.ok) << err.Message();
    if (err) {
      EXPECT_TRUE(Is(err, ErrNotImplemented));
    }
  }
}

TEST(ComponentTest, LatencyAndTailAreReportedUnsigned) {
  auto [processor, component] = make<FakeProcessor>();
  processor->latency = 64;
  // Converted to unsigned, -1 becomes 0xFFFFFFFF, the largest value the host can receive.
  processor->tail = -1;
  EXPECT_EQ(component->GetLatencySamples(), 64u);
  EXPECT_EQ(component->GetTailSamples(), 0xFFFFFFFFu);
}

// Initialize passes 48000 whatever the setup said before, but takes the block size the component
// currently holds. The calls thus run from 48000 with 8192, through the setup's 44100 with 512, to
// 48000 with 512.
TEST(ComponentTest, InitializeUsesAProvisionalRateAndTheCurrentBlockSize) {
  auto [processor, component] = make<FakeProcessor>();
  ASSERT_FALSE(component->Initialize(nullptr));
  ProcessSetup setup{.MaxSamplesPerBlock = 512, .SampleRate = 44100};
  ASSERT_FALSE(component->SetupProcessing(&setup));
  ASSERT_FALSE(component->Initialize(nullptr));
  EXPECT_EQ(processor->initializeCalls,
            (std::vector<InitializeCall>{{48000, 8192}, {44100, 512}, {48000, 512}}));
}

TEST(ComponentTest, InitializeErrorIsReturnedUnchangedAndCachesNoBuses) {
  auto [processor, component] = make<FakeProcessor>();
  processor->initializeError = ErrTestFailure;
  EXPECT_EQ(component->Initialize(nullptr), Error(ErrTestFailure));
  // The processor's output bus exists, but a failed Initialize leaves the component unable to find
  // it for activation.
  EXPECT_TRUE(Is(component->ActivateBus(bus::kAudio, bus::kOutput, 0, false), bus::ErrBusNotFound));
}

TEST(ComponentTest, SetupWithoutBlockSizeKeepsThePreviousOneAndReinitialises) {
  auto [processor, component] = make<FakeProcessor>();
  // Kept only to compare addresses; nothing is read through it once the setup has replaced the
  // context.
  process::Context* initial = &component->CurrentContext();
  ProcessSetup setup{.MaxSamplesPerBlock = 0, .SampleRate = 96000};
  ASSERT_FALSE(component->SetupProcessing(&setup));

  // A block size of 0 means that none was given, so the processor is initialised with the new rate
  // and the previous 8192.
  EXPECT_EQ(processor->initializeCalls, (std::vector<InitializeCall>{{96000, 8192}}));
  EXPECT_EQ(component->MaxBlockSize(), 8192);
  EXPECT_EQ(component->SampleRate(), 96000);
  process::Context& context = component->CurrentContext();
  EXPECT_NE(&context, initial) << "every setup makes a fresh context";
  EXPECT_EQ(context.MaxBlockSize(), 8192);

  setup = {.MaxSamplesPerBlock = 256, .SampleRate = 44100};
  ASSERT_FALSE(component->SetupProcessing(&setup));
  EXPECT_EQ(processor->initializeCalls.back(), (InitializeCall{44100, 256}));
  EXPECT_EQ(component->CurrentContext().MaxBlockSize(), 256);
}

TEST(ComponentTest, SetupAttachesBusViewsSizedForTheBuses) {
  auto [processor, component] = make<FakeProcessor>();
  ProcessSetup setup{.MaxSamplesPerBlock = 128, .SampleRate = 48000};
  ASSERT_FALSE(component->SetupProcessing(&setup));
  process::Context& context = component->CurrentContext();
  ASSERT_NE(context.Buses, nullptr);
  ASSERT_EQ(context.Buses->InputBuses.size(), 1u);
  ASSERT_EQ(context.Buses->OutputBuses.size(), 1u);
  EXPECT_EQ(context.Buses->OutputBuses[0].BusInfo.Name, "Stereo Out");
  // The channel lists need room for both channels of the stereo buses, so that filling them during
  // a block need not allocate.
  EXPECT_GE(context.Input.capacity(), 2u);
  EXPECT_GE(context.Output.capacity(), 2u);
}

// A null setup is refused before anything is touched: the processor is not called and the context
// stays the same object.
TEST(ComponentTest, SetupWithoutSetupFailsAndChangesNothing) {
  auto [processor, component] = make<FakeProcessor>();
  process::Context* initial = &component->CurrentContext();
  Error err = component->SetupProcessing(nullptr);
  EXPECT_EQ(err.Message(), "setup processing: nil process setup");
  EXPECT_TRUE(processor->initializeCalls.empty());
  EXPECT_EQ(&component->CurrentContext(), initial);
}

// The new context takes effect only if the processor accepts the setup. After a failure the old
// one remains in use at 512 samples, while the component itself already holds the new rate and
// block size. The two sizes may therefore differ until a setup succeeds.
TEST(ComponentTest, SetupKeepsTheOldContextWhenTheProcessorFails) {
  auto [processor, component] = make<FakeProcessor>();
  ProcessSetup setup{.MaxSamplesPerBlock = 512, .SampleRate = 44100};
  ASSERT_FALSE(component->SetupProcessing(&setup));
  process::Context* before = &component->CurrentContext();

  processor->initializeError = ErrTestFailure;
  setup = {.MaxSamplesPerBlock = 1024, .SampleRate = 88200};
  Error err = component->SetupProcessing(&setup);
  EXPECT_EQ(err.Message(), "setup processing: initialize processor: test failure");
  // The added prefixes must not hide the cause, which stays reachable through Is.
  EXPECT_TRUE(Is(err, ErrTestFailure));
  EXPECT_EQ(&component->CurrentContext(), before);
  EXPECT_EQ(component->CurrentContext().MaxBlockSize(), 512);
  // The host's numbers are kept for the next attempt.
  EXPECT_EQ(component->SampleRate(), 88200);
  EXPECT_EQ(component->MaxBlockSize(), 1024);
}

TEST(ComponentTest, OutputEventCapacityOnlyWithAnEventOutputBus) {
  auto withEvents = std::make_shared<bus::Configuration>(bus::NewBuilder()
                                                             .WithAudioInput("In", 1)
                                                             .WithAudioOutput("Out", 1)
                                                             .WithEventOutput("Notes", 16)
                                                             .MustBuild());
  struct Case {
    const char* name;
    std::shared_ptr<bus::Configuration> buses;
    int32_t wanted;
    size_t queueCapacity;
    // The block size the processor was given when asked for its capacity, or -1 if it was not
    // asked.
    int32_t askedFor;
  };
  // The processor's wish counts only above the minimum of 128: 500 is used as it is, and 10 is
  // raised to 128. Without an event output bus the processor is not asked, so its 500 has no
  // effect.
  const Case cases[] = {
      {"more than the minimum", withEvents, 500, 500, 256},
      {"less than the minimum", withEvents, 10, 128, 256},
      {"no event output bus", testing::stereoBuses(), 500, 128, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [processor, component] = make<CapacityFake>(c.buses);
    processor->capacity = c.wanted;
    ProcessSetup setup{.MaxSamplesPerBlock = 256, .SampleRate = 48000};
    ASSERT_FALSE(component->SetupProcessing(&setup));
    EXPECT_EQ(component->CurrentContext().Events().OutputQueue().Capacity(), c.queueCapacity);
    EXPECT_EQ(processor->askedFor, c.askedFor);
  }
}

TEST(ComponentTest, DeactivationDiscardsPendingChangesAndEvents) {
  auto [processor, component] = make<FakeProcessor>();
  ProcessSetup setup{.MaxSamplesPerBlock = 64, .SampleRate = 48000};
  ASSERT_FALSE(component->SetupProcessing(&setup));
  ASSERT_FALSE(component->SetActive(true));
  process::Context& context = component->CurrentContext();
  // Pending work is left in each of the three lists: parameter changes, input events and output
  // events.
  context.AddParameterChange(0, 0.5, 3);
  ASSERT_TRUE(context.Events().AddInputEvent(midi::NewNoteOn(0, 60, 100, 1)));
  ASSERT_TRUE(context.AddOutputEvent(midi::NewNoteOff(0, 60, 0, 2)));
  // The parameter's value is stored apart from the list of pending changes, so discarding the list
  // must not reset it.
  component->Parameters()->Get(0)->SetNormalized(0.25);

  ASSERT_FALSE(component->SetActive(false));
  EXPECT_EQ(component->GetParamNormalized(0), 0.25) << "values stay";
  EXPECT_EQ(processor->activeCalls, (std::vector<bool>{true, false}));
  // The lists belong to the audio thread, which may still be inside a block on a host that
  // deactivates from another thread: the next block discards them before it starts.
  EXPECT_TRUE(context.HasParameterChanges()) << "untouched by the deactivation itself";
  ASSERT_FALSE(component->SetActive(true));
  ASSERT_FALSE(component->SetProcessing(true));
  // This block brings no changes or events of its own, so anything found after it would be left
  // over from before the deactivation.
  testing::FakeHostBlock block = testing::FakeHostBlock::Stereo(16);
  ASSERT_FALSE(component->Process(&block));
  EXPECT_FALSE(context.HasParameterChanges());
  EXPECT_TRUE(context.Events().InputQueue().Empty());
  EXPECT_TRUE(context.Events().OutputQueue().Empty());
}

TEST(ComponentTest, SetActiveReturnsTheProcessorsError) {
  auto [processor, component] = make<FakeProcessor>();
  processor->setActiveError = ErrTestFailure;
  EXPECT_EQ(component->SetActive(true), Error(ErrTestFailure));
}

// With one failure arranged, the first call fails, the second reaches the processor again and
// succeeds, and the third is answered without asking it. That is why the processor counts 2 calls
// and not 3.
TEST(ComponentTest, TerminateIsIdempotentOnceItSucceeded) {
  auto [processor, component] = make<TerminatingFake>();
  processor->failures = 1;
  EXPECT_EQ(component->Terminate(), Error(ErrTestFailure));
  EXPECT_FALSE(component->Terminate()) << "a failed terminate is tried again";
  EXPECT_FALSE(component->Terminate());
  EXPECT_EQ(processor->terminateCalls, 2);
}

// Termination is optional for a processor. Without it the component reports success, also when
// called again.
TEST(ComponentTest, TerminateSucceedsForProcessorsWithoutIt) {
  auto [processor, component] = make<FakeProcessor>();
  EXPECT_FALSE(component->Terminate());
  EXPECT_FALSE(component->Terminate());
}

// The component's own state changes only after the processor agrees. The refused request still
// reached the processor, so its record shows true twice before the final false.
TEST(ComponentTest, SetProcessingAsksTheProcessorFirst) {
  auto [processor, component] = make<ProcessingStateFake>();
  processor->error = ErrTestFailure;
  EXPECT_EQ(component->SetProcessing(true), Error(ErrTestFailure));
  EXPECT_FALSE(component->Processing()) << "a refusal changes nothing";

  processor->error = {};
  EXPECT_FALSE(component->SetProcessing(true));
  EXPECT_TRUE(component->Processing());
  EXPECT_FALSE(component->SetProcessing(false));
  EXPECT_FALSE(component->Processing());
  EXPECT_EQ(processor->states, (std::vector<bool>{true, true, false}));
}

TEST(ComponentTest, IOModeIsAccepted) {
  auto [processor, component] = make<FakeProcessor>();
  EXPECT_FALSE(component->SetIOMode(2));
}

TEST(ComponentTest, OperationsOfferedElsewhereAreNotImplemented) {
  auto [processor, component] = make<FakeProcessor>();
  // The errors are compared for equality, so the sentinel has to come back without added text.
  EXPECT_EQ(component->CreateView("editor").error, Error(ErrNotImplemented));
  EXPECT_EQ(component->GetRoutingInfo(nullptr, nullptr), Error(ErrNotImplemented));
  EXPECT_EQ(component->SetComponentHandler(nullptr), Error(ErrNotImplemented));
  EXPECT_EQ(component->SetComponentState({}), Error(ErrNotImplemented));
}

// A program list that records what the component hands it.
class FakePrograms final : public ProgramList {
 public:
  // The component compares incoming parameter IDs with this one to decide whether a change belongs
  // to the program list.
  uint32_t ParameterID() const override { return 9; }
  Error SelectFromController(double normalized) override {
    // Recorded before the value is judged, so that a refused value also shows that the call
    // arrived.
    selected.push_back(normalized);
    return std::isfinite(normalized) ? Error() : Error(ErrInvalidArgument);
  }
  std::atomic<uint32_t>& Selection() override { return selection; }
  std::vector<double> selected;
  std::atomic<uint32_t> selection{0};
};

TEST(ComponentTest, ProcessingRaisesAndLowersTheProgramSelectionBit) {
  auto [processor, component] = make<FakeProcessor>();
  auto list = std::make_unique<FakePrograms>();
  FakePrograms* programs = list.get();
  component->SetPrograms(std::move(list));
  // The stored number is one above the program it selects, so 3 stands for program 2.
  programs->selection = 3;  // program 2 pending

  ASSERT_FALSE(component->SetProcessing(true));
  // The processing bit is combined with the pending number instead of replacing it. Lowering the
  // bit later therefore gives back the plain 3.
  EXPECT_EQ(programs->selection.load(), kSelectionProcessingBit | 3);
  ASSERT_FALSE(component->SetProcessing(false));
  EXPECT_EQ(programs->selection.load(), 3u) << "the pending program stays";
}

// Changes to parameter 9 bypass the ordinary parameters, and the list's own verdict is returned:
// success for 0.5, an invalid argument for NaN.
TEST(ComponentTest, TheProgramChangeParameterGoesToTheProgramList) {
  auto [processor, component] = make<FakeProcessor>();
  auto list = std::make_unique<FakePrograms>();
  FakePrograms* programs = list.get();
  component->SetPrograms(std::move(list));

  EXPECT_FALSE(component->SetParamNormalized(9, 0.5));
  EXPECT_EQ(component->SetParamNormalized(9, NAN), Error(ErrInvalidArgument));
  // Both values arrived, so the component itself does not filter out NaN. Only the first is
  // compared by value, because NaN is unequal even to itself.
  EXPECT_EQ(programs->selected.size(), 2u);
  EXPECT_EQ(programs->selected[0], 0.5);
}

}  // namespace
}  // namespace orvane::component
