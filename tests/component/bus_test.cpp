/*
 * Checks the component's bus operations as a host would call them, using integer media types,
 * directions and indices. The fixture wraps a fake processor whose configuration has one input and
 * two outputs, and each test starts with a component that is not initialised. Descriptions, counts
 * and arrangements are available at once, while activation works only after Initialize. A separate
 * test covers a processor that has no bus configuration at all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/bus/arrangement.h"
#include "runtime/component/component_impl.h"
#include "runtime/component/errors.h"
#include "test_processors.h"

namespace orvane::component {
namespace {

using testing::FakeProcessor;

// Mono input, stereo main output and a 4-channel aux output.
std::shared_ptr<bus::Configuration> threeBuses() {
  bus::Builder builder = bus::NewBuilder().WithAudioInput("In", 1).WithAudioOutput("Main", 2);
  // The builder's own outputs are main buses, so the aux bus is appended by hand. It becomes
  // element 2 of the audio list but index 1 among the outputs, which is how the tests address it.
  builder.config.audioBuses.push_back(
      bus::NewInfo(bus::kAudio, bus::kOutput, 4, "Sends", bus::kAux));
  return std::make_shared<bus::Configuration>(builder.MustBuild());
}

class BusTest : public ::testing::Test {
 protected:
  std::unique_ptr<componentImpl> component =
      newComponent(std::make_unique<FakeProcessor>(threeBuses()));
};

TEST_F(BusTest, CountsBusesOfEachKind) {
  struct Case {
    int32_t mediaType, direction, count;
  };
  const Case cases[] = {
      {bus::kAudio, bus::kInput, 1}, {bus::kAudio, bus::kOutput, 2},
      {bus::kEvent, bus::kInput, 0}, {2, bus::kInput, 0},
      {bus::kAudio, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mediaType << "/" << c.direction);
    EXPECT_EQ(component->GetBusCount(c.mediaType, c.direction), c.count);
  }
}

TEST_F(BusTest, DescribesEachBusBeforeAndAfterInitialisation) {
  // Both passes use the same component, so the uninitialised one has to come first.
  for (bool initialised : {false, true}) {
    SCOPED_TRACE(initialised ? "initialised" : "not initialised");
    if (initialised) {
      // An Error converts to true when it holds a failure, so asserting false here means that the
      // call succeeded.
      ASSERT_FALSE(component->Initialize(nullptr));
    }
    auto [info, err] = component->GetBusInfo(bus::kAudio, bus::kOutput, 1);
    ASSERT_FALSE(err) << err.Message();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->MediaType, bus::kAudio);
    EXPECT_EQ(info->Direction, bus::kOutput);
    EXPECT_EQ(info->ChannelCount, 4);
    EXPECT_EQ(info->Name, "Sends");
    EXPECT_EQ(info->BusType, bus::kAux);
    EXPECT_EQ(info->Flags, kDefaultActive);
  }
}

TEST_F(BusTest, UnknownBusesHaveNoDescription) {
  struct Case {
    int32_t mediaType, direction, index;
  };
  // Covers one past the last output, a negative index, a kind of bus that the configuration lacks,
  // and a media type that does not exist.
  for (const auto& [mediaType, direction, index] :
       {Case{bus::kAudio, bus::kOutput, 2}, Case{bus::kAudio, bus::kInput, -1},
        Case{bus::kEvent, bus::kOutput, 0}, Case{3, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << mediaType << "/" << direction << "/" << index);
    auto [info, err] = component->GetBusInfo(mediaType, direction, index);
    EXPECT_FALSE(info.has_value());
    EXPECT_TRUE(Is(err, bus::ErrBusNotFound)) << err.Message();
  }
}

TEST_F(BusTest, ActivationNeedsInitialisationAndKeepsTheDefaultFlag) {
  // This bus exists and can be described already, yet activating it before Initialize is answered
  // as if it were unknown.
  EXPECT_TRUE(Is(component->ActivateBus(bus::kAudio, bus::kOutput, 0, false), bus::ErrBusNotFound));
  ASSERT_FALSE(component->Initialize(nullptr));
  ASSERT_FALSE(component->ActivateBus(bus::kAudio, bus::kOutput, 0, false));

  auto [info, err] = component->GetBusInfo(bus::kAudio, bus::kOutput, 0);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->Flags, kDefaultActive) << "the flag tells the default, not the live state";
  // The cast holds because the fixture built the component around a FakeProcessor. The live state
  // is read through the processor's own configuration, which shows that the component's change
  // reaches it.
  auto& processor = static_cast<FakeProcessor&>(component->GetProcessor());
  EXPECT_FALSE(processor.buses->FindBus(bus::kAudio, bus::kOutput, 0)->LiveActive());

  EXPECT_TRUE(Is(component->ActivateBus(bus::kAudio, bus::kOutput, 7, true), bus::ErrBusNotFound));
}

TEST_F(BusTest, BusesInactiveByDefaultHaveNoDefaultFlag) {
  auto config = threeBuses();
  config->audioBuses[2] = bus::NewInfo(bus::kAudio, bus::kOutput, 4, "Sends", bus::kAux);
  // Only the default is cleared. The reported flag is derived from it, so the description must
  // come back with no flags set.
  config->audioBuses[2].defaultActive = false;
  auto quiet = newComponent(std::make_unique<FakeProcessor>(config));
  auto [info, err] = quiet->GetBusInfo(bus::kAudio, bus::kOutput, 1);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->Flags, 0u);
}

TEST_F(BusTest, ArrangementsFollowTheChannelCounts) {
  struct Case {
    int32_t direction, index;
    bus::SpeakerArrangement arrangement;
  };
  // The expected arrangements follow from 1, 2 and 4 channels. The aux bus is included to show
  // that its type plays no part.
  for (const Case& c : {Case{bus::kInput, 0, bus::kMono}, Case{bus::kOutput, 0, bus::kStereo},
                        Case{bus::kOutput, 1, bus::k40Music}}) {
    SCOPED_TRACE(::testing::Message() << c.direction << "/" << c.index);
    auto [arrangement, err] = component->GetBusArrangement(c.direction, c.index);
    ASSERT_FALSE(err) << err.Message();
    EXPECT_EQ(arrangement, c.arrangement);
  }
  EXPECT_TRUE(Is(component->GetBusArrangement(bus::kInput, 1).error, bus::ErrBusNotFound));
  EXPECT_TRUE(Is(component->GetBusArrangement(bus::kOutput, -1).error, bus::ErrBusNotFound));
}

// Arrangements are not negotiated: a request passes only if both lists match the current buses in
// length and in each element. Anything else is refused as an invalid argument.
TEST_F(BusTest, OnlyTheCurrentArrangementsAreAccepted) {
  using List = std::vector<bus::SpeakerArrangement>;
  struct Case {
    const char* name;
    List inputs, outputs;
    bool ok;
  };
  const Case cases[] = {
      {"current", {bus::kMono}, {bus::kStereo, bus::k40Music}, true},
      {"input changed", {bus::kStereo}, {bus::kStereo, bus::k40Music}, false},
      {"output changed", {bus::kMono}, {bus::kStereo, bus::k51}, false},
      {"input list longer", {bus::kMono, bus::kMono}, {bus::kStereo, bus::k40Music}, false},
      {"output list shorter", {bus::kMono}, {bus::kStereo}, false},
      {"both empty", {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Error err = component->SetBusArrangements(c.inputs, c.outputs);
    if (c.ok) {
      EXPECT_FALSE(err) << err.Message();
    } else {
      EXPECT_EQ(err, Error(ErrInvalidArgument));
    }
    // Checked after accepted and refused requests alike, since neither may alter the buses.
    EXPECT_EQ(component->GetBusArrangement(bus::kOutput, 1).value, bus::k40Music);
    EXPECT_EQ(component->GetBusCount(bus::kAudio, bus::kOutput), 2);
  }
}

TEST(BuslessComponentTest, AProcessorWithoutBusesHasNone) {
  // A null configuration stands for a processor without buses, and each call below has to cope
  // with it.
  auto component = newComponent(std::make_unique<FakeProcessor>(nullptr));
  EXPECT_EQ(component->GetBusCount(bus::kAudio, bus::kOutput), 0);
  EXPECT_TRUE(Is(component->GetBusInfo(bus::kAudio, bus::kOutput, 0).error, bus::ErrBusNotFound));
  // Two empty lists match a component that has no buses, while the same request is refused for the
  // fixture's component.
  EXPECT_FALSE(component->SetBusArrangements({}, {}));
  ASSERT_FALSE(component->Initialize(nullptr));
  EXPECT_TRUE(Is(component->ActivateBus(bus::kAudio, bus::kOutput, 0, true), bus::ErrBusNotFound));
  ProcessSetup setup{.MaxSamplesPerBlock = 32, .SampleRate = 48000};
  ASSERT_FALSE(component->SetupProcessing(&setup));
  // Setup still succeeds here, but the context gets no bus views, so code that uses them has to
  // expect null.
  EXPECT_EQ(component->CurrentContext().Buses, nullptr);
}

}  // namespace
}  // namespace orvane::component
