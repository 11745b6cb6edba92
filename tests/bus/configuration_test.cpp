/*
 * Checks how a bus configuration is queried and how bus activity is shared between copies. Lookups
 * go by media type, direction and an index within that pair, and must answer unknown combinations
 * with zero, an empty optional or a not-found error. The remaining tests separate three notions of
 * activity: the state recorded in a snapshot, the live flag that copies share, and the default
 * fixed at creation.
 */
#include "runtime/bus/configuration.h"

#include <gtest/gtest.h>

#include "runtime/bus/builder.h"

namespace orvane::bus {
namespace {

// Inputs and outputs interleaved, so indices count within one direction only.
Configuration mixed() {
  // The audio list is stored as Main In, Main Out, Side In, so Side In is audio input 1 although
  // it is the third element.
  return NewBuilder()
      .WithAudioInput("Main In", 2)
      .WithAudioOutput("Main Out", 2)
      .WithAudioInput("Side In", 1)
      .WithEventInput("Notes In", 16)
      .WithEventOutput("Notes Out", 1)
      .MustBuild();
}

TEST(ConfigurationTest, BusCount) {
  struct Case {
    // Plain integers let the table hold values outside the enumerations, such as media type 2 or
    // direction 7, which are cast only at the call.
    int32_t mediaType;
    int32_t direction;
    int32_t want;
  };
  const Case cases[] = {
      {kAudio, kInput, 2}, {kAudio, kOutput, 1}, {kEvent, kInput, 1}, {kEvent, kOutput, 1},
      {2, kInput, 0},      {-1, kOutput, 0},     {kAudio, 7, 0},
  };
  Configuration config = mixed();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mediaType << "/" << c.direction);
    EXPECT_EQ(config.GetBusCount(static_cast<MediaType>(c.mediaType),
                                 static_cast<Direction>(c.direction)),
              c.want);
  }
}

TEST(ConfigurationTest, BusInfoByIndex) {
  struct Case {
    int32_t mediaType;
    int32_t direction;
    int32_t index;
    const char* wantName;  // null: no such bus
  };
  // Both ends of the range are probed: two audio inputs make index 2 the first one past the end,
  // and -1 must be refused rather than used as an index.
  const Case cases[] = {
      {kAudio, kInput, 0, "Main In"},    {kAudio, kInput, 1, "Side In"},
      {kAudio, kOutput, 0, "Main Out"},  {kEvent, kInput, 0, "Notes In"},
      {kEvent, kOutput, 0, "Notes Out"}, {kAudio, kInput, 2, nullptr},
      {kAudio, kOutput, 1, nullptr},     {kAudio, kInput, -1, nullptr},
      {2, kInput, 0, nullptr},
  };
  Configuration config = mixed();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mediaType << "/" << c.direction << "/" << c.index);
    std::optional<Info> info = config.GetBusInfo(static_cast<MediaType>(c.mediaType),
                                                 static_cast<Direction>(c.direction), c.index);
    if (c.wantName == nullptr) {
      EXPECT_FALSE(info.has_value());
      // A missing bus has no record to compare, so the remaining checks apply only to cases that
      // name one.
      continue;
    }
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->Name, c.wantName);
    EXPECT_EQ(info->MediaType, c.mediaType);
    EXPECT_EQ(info->Direction, c.direction);
  }
}

// A snapshot copies IsActive by value but keeps access to the shared flag. Switching the bus off
// therefore leaves the earlier snapshot's field true while its LiveActive turns false, and a
// snapshot taken afterwards records false in both.
TEST(ConfigurationTest, SnapshotsShareTheLiveFlag) {
  Configuration config = mixed();
  std::optional<Info> before = config.GetBusInfo(kAudio, kOutput, 0);
  ASSERT_TRUE(before.has_value());
  EXPECT_TRUE(before->IsActive);

  ASSERT_TRUE(config.SetBusActive(kAudio, kOutput, 0, false).ok());

  // The old snapshot keeps its recorded state but sees the live flag.
  EXPECT_TRUE(before->IsActive);
  EXPECT_FALSE(before->LiveActive());
  std::optional<Info> after = config.GetBusInfo(kAudio, kOutput, 0);
  ASSERT_TRUE(after.has_value());
  EXPECT_FALSE(after->IsActive);
  EXPECT_FALSE(after->LiveActive());
  // The default state stays what it was at creation.
  EXPECT_TRUE(after->DefaultActive());
  // Other buses are untouched.
  EXPECT_TRUE(config.GetBusInfo(kAudio, kInput, 0)->LiveActive());

  // Switching back on reaches the first snapshot as well, so the link to the flag lasts beyond one
  // change.
  ASSERT_TRUE(config.SetBusActive(kAudio, kOutput, 0, true).ok());
  EXPECT_TRUE(before->LiveActive());
}

TEST(ConfigurationTest, SetBusActiveOnAMissingBus) {
  struct Case {
    int32_t mediaType;
    int32_t direction;
    int32_t index;
    const char* want;
  };
  // The message prints the raw numbers of the enumerations: audio is 0 and event 1, input is 0 and
  // output 1.
  const Case cases[] = {
      {kAudio, kOutput, 3, "bus not found: mediaType=0, direction=1, index=3"},
      {kEvent, kInput, -1, "bus not found: mediaType=1, direction=0, index=-1"},
      {2, kInput, 0, "bus not found: mediaType=2, direction=0, index=0"},
  };
  Configuration config = mixed();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    Error err = config.SetBusActive(static_cast<MediaType>(c.mediaType),
                                    static_cast<Direction>(c.direction), c.index, false);
    EXPECT_EQ(err.Message(), c.want);
    EXPECT_TRUE(Is(err, ErrBusNotFound));
  }
}

// With no flag attached, IsActive serves as both the live and the default state. Writing the live
// state therefore changes the default too, and defaultActive is never consulted.
TEST(InfoTest, WithoutASharedFlagIsActiveIsTheState) {
  Info info;
  info.IsActive = true;
  info.defaultActive = false;  // ignored without a flag
  EXPECT_TRUE(info.LiveActive());
  EXPECT_TRUE(info.DefaultActive());
  info.SetLiveActive(false);
  EXPECT_FALSE(info.IsActive);
  EXPECT_FALSE(info.LiveActive());
  EXPECT_FALSE(info.DefaultActive());
}

// Copying a record made by NewInfo shares its flag, so a write through the copy is visible in the
// original. The default stays true, because here it has its own field.
TEST(InfoTest, WithASharedFlagEveryCopyFollowsIt) {
  Info info = NewInfo(kAudio, kOutput, 2, "Out");
  Info copy = info;
  copy.SetLiveActive(false);
  EXPECT_FALSE(info.LiveActive());
  EXPECT_TRUE(info.IsActive);  // the record's own field is not the live state
  EXPECT_TRUE(info.DefaultActive());
}

}  // namespace
}  // namespace orvane::bus
