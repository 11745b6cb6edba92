/*
 * Exercises the fluent construction of bus configurations and the checks applied to the result. A
 * table of builders covers validation, where Build and Validate must report the same text and the
 * error must still match its sentinel. Further tests look at how collected builder errors take
 * precedence, at the records a chain of calls leaves behind, and at the throwing variant. The last
 * ones cover the ready-made stereo template, whose instances must not share their live activity
 * flags.
 */
#include "runtime/bus/builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/fault.h"

namespace orvane::bus {
namespace {

TEST(BuilderTest, Validation) {
  struct Case {
    std::string name;
    // A function rather than a finished builder, so that a case can run several statements, as the
    // aux case does, and the builder is made inside the loop under the case's trace.
    std::function<Builder()> make;
    std::string wantText;  // empty: valid
    const Sentinel* wantIs;
  };
  // Audio buses pass with 32 channels and fail with 33, while counts of zero or below fail under a
  // different sentinel. Event buses are exempt from the count check, so an event input with 0
  // channels is valid.
  const Case cases[] = {
      {"stereo", [] { return NewBuilder().WithAudioInput("In", 2).WithAudioOutput("Out", 2); }, "",
       nullptr},
      {"no buses", [] { return NewBuilder(); },
       "configuration must have at least one main output bus (audio or event)",
       &ErrNoMainOutputBus},
      {"only inputs",
       [] { return NewBuilder().WithAudioInput("In", 2).WithEventInput("Notes", 1); },
       "configuration must have at least one main output bus (audio or event)",
       &ErrNoMainOutputBus},
      {"event output only", [] { return NewBuilder().WithEventOutput("Notes Out", 1); }, "",
       nullptr},
      {"aux output is not main",
       [] {
         Builder b = NewBuilder();
         // WithAudioOutput makes main buses, so the aux record is pushed straight into the
         // configuration. An output exists then, but none that satisfies the main output rule.
         b.config.audioBuses.push_back(NewInfo(kAudio, kOutput, 2, "Aux", kAux));
         return b;
       },
       "configuration must have at least one main output bus (audio or event)",
       &ErrNoMainOutputBus},
      {"zero channels", [] { return NewBuilder().WithAudioOutput("Out", 0); },
       "invalid channel count 0 for bus \"Out\"", &ErrInvalidChannelCount},
      {"negative channels", [] { return NewBuilder().WithAudioOutput("Out", -3); },
       "invalid channel count -3 for bus \"Out\"", &ErrInvalidChannelCount},
      {"32 channels", [] { return NewBuilder().WithAudioOutput("Wide", 32); }, "", nullptr},
      {"33 channels", [] { return NewBuilder().WithAudioOutput("Wide", 33); },
       "channel count exceeds maximum: 33 exceeds 32 for bus \"Wide\"", &ErrChannelCountTooHigh},
      {"too many on an input",
       [] { return NewBuilder().WithAudioInput("In", 40).WithAudioOutput("Out", 2); },
       "channel count exceeds maximum: 40 exceeds 32 for bus \"In\"", &ErrChannelCountTooHigh},
      {"first bad bus wins",
       [] { return NewBuilder().WithAudioOutput("A", 33).WithAudioOutput("B", 0); },
       "channel count exceeds maximum: 33 exceeds 32 for bus \"A\"", &ErrChannelCountTooHigh},
      {"name is quoted with escapes", [] { return NewBuilder().WithAudioOutput("say \"hi\"", 0); },
       "invalid channel count 0 for bus \"say \\\"hi\\\"\"", &ErrInvalidChannelCount},
      {"event channel counts are not checked",
       [] { return NewBuilder().WithAudioOutput("Out", 2).WithEventInput("Notes", 0); }, "",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Builder builder = c.make();
    Result<Configuration> built = builder.Build();
    EXPECT_EQ(built.error.Message(), c.wantText);
    // Validate runs on the same builder after Build, so this also shows that building does not
    // alter what validation reports.
    EXPECT_EQ(builder.Validate().Message(), c.wantText);
    if (c.wantIs != nullptr) {
      // The sentinel has to be reachable through the detailed error, whose text also carries the
      // offending count and the bus name.
      EXPECT_TRUE(Is(built.error, *c.wantIs));
    }
    // The configuration comes back even when it is invalid.
    EXPECT_EQ(built.value.audioBuses.size(), builder.config.audioBuses.size());
  }
}

// Errors collected in the builder are joined by newlines behind one prefix, in the order they were
// pushed. They also end the validation: the missing main output of this empty builder is not
// reported, so its sentinel must not be found.
TEST(BuilderTest, CollectedErrorsComeFirstAndStayReachable) {
  static constexpr Sentinel errFirst{"first problem"};
  static constexpr Sentinel errSecond{"second problem"};
  Builder builder = NewBuilder();  // also lacks a main output bus
  builder.errors.push_back(errFirst);
  builder.errors.push_back(errSecond);
  Error err = builder.Validate();
  EXPECT_EQ(err.Message(), "builder errors: first problem\nsecond problem");
  EXPECT_TRUE(Is(err, errFirst));
  EXPECT_TRUE(Is(err, errSecond));
  EXPECT_FALSE(Is(err, ErrNoMainOutputBus));
}

TEST(BuilderTest, BusesAreMainAndActiveInOrder) {
  Configuration config = NewBuilder()
                             .WithAudioInput("In", 1)
                             .WithAudioOutput("Out", 4)
                             .WithAudioInput("Side", 2)
                             .MustBuild();
  ASSERT_EQ(config.audioBuses.size(), 3u);
  // The three arrays run in parallel and follow the order of the builder calls, with inputs and
  // outputs mixed in one list.
  const char* names[] = {"In", "Out", "Side"};
  const Direction directions[] = {kInput, kOutput, kInput};
  const int32_t channels[] = {1, 4, 2};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Info& info = config.audioBuses[i];
    EXPECT_EQ(info.Name, names[i]);
    EXPECT_EQ(info.Direction, directions[i]);
    EXPECT_EQ(info.ChannelCount, channels[i]);
    EXPECT_EQ(info.MediaType, kAudio);
    EXPECT_EQ(info.BusType, kMain);
    EXPECT_TRUE(info.IsActive);
    EXPECT_TRUE(info.defaultActive);
    // Must stop the test on null, because the next line dereferences the flag.
    ASSERT_NE(info.active, nullptr);
    EXPECT_TRUE(info.active->load());
  }
  EXPECT_TRUE(config.eventBuses.empty());
}

// A lone input leaves the configuration without a main output, which Build would hand back as an
// error and MustBuild turns into a thrown fault.
TEST(BuilderTest, MustBuildFaultsOnAnInvalidConfiguration) {
  EXPECT_THROW((void)NewBuilder().WithAudioInput("In", 2).MustBuild(), base::Fault);
}

TEST(StereoTest, Template) {
  Configuration config = Stereo();
  EXPECT_TRUE(config.Validate().ok());
  ASSERT_EQ(config.audioBuses.size(), 2u);
  EXPECT_TRUE(config.eventBuses.empty());
  struct Want {
    Direction direction;
    const char* name;
  };
  const Want wants[] = {{kInput, "Stereo In"}, {kOutput, "Stereo Out"}};
  for (const Want& want : wants) {
    SCOPED_TRACE(want.name);
    // Indices count within one direction, so index 0 finds the output too, although it is stored
    // second.
    ASSERT_EQ(config.GetBusCount(kAudio, want.direction), 1);
    std::optional<Info> info = config.GetBusInfo(kAudio, want.direction, 0);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->Name, want.name);
    EXPECT_EQ(info->ChannelCount, 2);
    EXPECT_EQ(info->BusType, kMain);
    EXPECT_TRUE(info->LiveActive());
    EXPECT_TRUE(info->DefaultActive());
  }
}

// The output is index 0 among the outputs but element 1 of the stored list, behind the input. If
// the template handed out a shared flag, switching it off in the first configuration would also
// silence the second.
TEST(StereoTest, EachCallHasItsOwnFlags) {
  Configuration a = Stereo();
  Configuration b = Stereo();
  ASSERT_TRUE(a.SetBusActive(kAudio, kOutput, 0, false).ok());
  EXPECT_FALSE(a.audioBuses[1].LiveActive());
  EXPECT_TRUE(b.audioBuses[1].LiveActive());
}

}  // namespace
}  // namespace orvane::bus
