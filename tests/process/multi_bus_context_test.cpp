/*
 * Checks how NewMultiBusContext turns a bus configuration into one view per audio bus, attaches
 * the set to a Context and reserves room for channels. The set is reached either through the
 * returned reference or through ctx.Buses, which must be the same object. Views start without
 * channels; AppendChannel fills them up to the reserved capacity and ClearChannels empties them
 * for the next fill.
 */
#include "runtime/process/multi_bus_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "runtime/bus/builder.h"
#include "runtime/process/context.h"

namespace orvane::process {
namespace {

// Inputs and outputs alternate here, so a view's index has to count within its own direction: Side
// In is the third bus added but input 1.
std::shared_ptr<bus::Configuration> sideChained() {
  return std::make_shared<bus::Configuration>(bus::NewBuilder()
                                                  .WithAudioInput("Main In", 2)
                                                  .WithAudioOutput("Main Out", 2)
                                                  .WithAudioInput("Side In", 1)
                                                  .WithEventOutput("Notes", 1)
                                                  .MustBuild());
}

TEST(MultiBusContextTest, OneViewPerAudioBusInBusOrder) {
  auto config = sideChained();
  Context ctx(256, nullptr);
  MultiBusContext& buses = NewMultiBusContext(ctx, config);
  EXPECT_EQ(ctx.Buses.get(), &buses);
  EXPECT_EQ(buses.Owner, &ctx);
  EXPECT_EQ(buses.BusConfig, config);

  struct Want {
    const std::vector<BusBuffers>* views;
    size_t index;
    const char* name;
    size_t channels;
  };
  const Want wants[] = {
      {&buses.InputBuses, 0, "Main In", 2},
      {&buses.InputBuses, 1, "Side In", 1},
      {&buses.OutputBuses, 0, "Main Out", 2},
  };
  EXPECT_EQ(buses.InputBuses.size(), 2u);
  EXPECT_EQ(buses.OutputBuses.size(), 1u);  // event buses get no view
  for (const Want& want : wants) {
    SCOPED_TRACE(want.name);
    const BusBuffers& view = (*want.views)[want.index];
    EXPECT_EQ(view.BusInfo.Name, want.name);
    EXPECT_EQ(static_cast<size_t>(view.BusInfo.ChannelCount), want.channels);
    EXPECT_TRUE(view.Channels.empty());
    EXPECT_GE(view.Channels.capacity(), want.channels);
  }
  // The flat lists need room for the channels of all buses in their direction together: 2 + 1
  // inputs and 2 outputs.
  EXPECT_GE(ctx.Input.capacity(), 3u);
  EXPECT_GE(ctx.Output.capacity(), 2u);
}

TEST(MultiBusContextTest, ViewsFollowTheLiveActivationFlag) {
  auto config = sideChained();
  Context ctx(256, nullptr);
  MultiBusContext& buses = NewMultiBusContext(ctx, config);
  ASSERT_TRUE(buses.OutputBuses[0].BusInfo.LiveActive());
  // The views already exist when the flag changes, so LiveActive must read the configuration's
  // current state and not a copy taken at attach time.
  ASSERT_TRUE(config->SetBusActive(bus::kAudio, bus::kOutput, 0, false).ok());
  EXPECT_FALSE(buses.OutputBuses[0].BusInfo.LiveActive());
  EXPECT_TRUE(buses.InputBuses[0].BusInfo.LiveActive());
}

TEST(MultiBusContextTest, WithoutAConfigurationTheViewsAreEmpty) {
  Context ctx(256, nullptr);
  // A null configuration is accepted: the set is still created and linked to its owner, just
  // without views.
  MultiBusContext& buses = NewMultiBusContext(ctx, nullptr);
  EXPECT_EQ(buses.Owner, &ctx);
  EXPECT_TRUE(buses.InputBuses.empty());
  EXPECT_TRUE(buses.OutputBuses.empty());
  EXPECT_EQ(buses.BusConfig, nullptr);
}

TEST(MultiBusContextTest, AttachingAgainReplacesTheViews) {
  Context ctx(256, nullptr);
  NewMultiBusContext(ctx, sideChained());
  MultiBusContext& stereo =
      NewMultiBusContext(ctx, std::make_shared<bus::Configuration>(bus::Stereo()));
  EXPECT_EQ(ctx.Buses.get(), &stereo);
  ASSERT_EQ(stereo.InputBuses.size(), 1u);
  EXPECT_EQ(stereo.InputBuses[0].BusInfo.Name, "Stereo In");
}

TEST(AppendChannelTest, StopsAtTheCapacity) {
  Context ctx(16, nullptr);
  MultiBusContext& buses =
      NewMultiBusContext(ctx, std::make_shared<bus::Configuration>(bus::Stereo()));
  std::vector<float> samples(16);
  std::vector<ChannelView>& channels = buses.InputBuses[0].Channels;
  // Read back instead of assuming 2, because a vector may reserve more than was asked for.
  const size_t room = channels.capacity();
  for (size_t i = 0; i < room; ++i) ASSERT_TRUE(AppendChannel(channels, samples));
  // An unchanged data pointer shows that the refused append did not reallocate, which would
  // invalidate pointers into the list.
  const ChannelView* storage = channels.data();
  EXPECT_FALSE(AppendChannel(channels, samples));
  EXPECT_EQ(channels.size(), room);
  EXPECT_EQ(channels.data(), storage);
  buses.ClearChannels();
  EXPECT_TRUE(channels.empty());
  EXPECT_EQ(channels.capacity(), room);
}

}  // namespace
}  // namespace orvane::process
