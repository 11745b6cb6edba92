/*
 * Exercises the program selection built by newFactoryPrograms: it registers a list parameter, then
 * applies programs through the provider. A controller selection is applied at once while
 * processing is off; while it is on, the selection is parked in the atomic Selection word until
 * applyPending runs for a block. That word combines a processing bit with the pending program
 * stored as index + 1, so 0 means nothing is pending. The fixture flips the processing bit by
 * hand, and the recording provider shows which programs were applied and in what order.
 */
#include "runtime/programs/factory_programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/param/builder.h"

namespace orvane::programs {
namespace {

// Stands in for the plugin: it hands out a copy of a fixed list and logs each applied index, so a
// test can tell "not applied" from "applied twice".
class RecordingProvider final : public plugin::FactoryProgramProvider {
 public:
  explicit RecordingProvider(plugin::FactoryProgramList list) : list_(std::move(list)) {}
  void ApplyFactoryProgram(int32_t index) override { applied.push_back(index); }
  plugin::FactoryProgramList FactoryPrograms() override { return list_; }
  std::vector<int32_t> applied;

 private:
  plugin::FactoryProgramList list_;
};

plugin::FactoryProgramList ringModulatorList() {
  return {.ID = 0,
          .Name = "Ring Modulator",
          .ParameterID = 1,
          .Names = {"Default", "Very Light", "Dirty"},
          .DefaultIndex = 0};
}

class FactoryProgramsTest : public ::testing::Test {
 protected:
  // Errors convert to true on failure, so ASSERT_FALSE means success. Frequency goes in first and
  // takes ID 0, leaving ID 1 free for the program parameter.
  void SetUp() override {
    ASSERT_FALSE(registry->Add(param::New(0, "Frequency").Build()));
    auto [made, err] = newFactoryPrograms(provider, registry);
    ASSERT_FALSE(err) << err.Message();
    programs = std::move(made);
  }
  double normalizedOf(int program) { return programs->Parameter().Normalize(program); }
  // Changes only the processing side of the word. Switching off masks with the pending bits, so a
  // parked program survives the stop; storing 0 instead would lose it.
  void setProcessing(bool on) {
    if (on) {
      programs->Selection().fetch_or(component::kSelectionProcessingBit);
    } else {
      programs->Selection().fetch_and(component::kSelectionPendingMask);
    }
  }

  // Members are destroyed in reverse order, so programs goes away before the provider and registry
  // it was created with. Keep it declared last.
  std::shared_ptr<param::Registry> registry = std::make_shared<param::Registry>();
  RecordingProvider provider{ringModulatorList()};
  std::unique_ptr<FactoryPrograms> programs;
};

TEST_F(FactoryProgramsTest, AddsTheProgramChangeParameter) {
  param::Parameter* parameter = registry->Get(1);
  ASSERT_NE(parameter, nullptr);
  EXPECT_EQ(registry->GetByIndex(1), parameter) << "registered after the processor's own";
  EXPECT_EQ(parameter->Name(), "Program");
  // Three programs span plain values 0 to 2, which is two steps; normalized 1.0 is therefore the
  // last one, Dirty.
  EXPECT_EQ(parameter->StepCount(), 2);
  EXPECT_TRUE(parameter->Flags() & param::kIsProgramChange);
  EXPECT_TRUE(parameter->Flags() & param::kIsList);
  EXPECT_EQ(parameter->FormatValue(1.0), "Dirty");
  EXPECT_EQ(parameter->GetPlain(), 0);
}

TEST_F(FactoryProgramsTest, ControllerSelectionAppliesAtOnceWhileNotProcessing) {
  ASSERT_FALSE(programs->SelectFromController(1.0));
  EXPECT_EQ(provider.applied, std::vector<int32_t>{2});
  EXPECT_EQ(programs->Parameter().GetPlain(), 2);
  // The current program again: nothing to apply.
  ASSERT_FALSE(programs->SelectFromController(1.0));
  EXPECT_EQ(provider.applied.size(), 1u);
  // Invalid values change nothing.
  for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
    EXPECT_EQ(programs->SelectFromController(bad).Message(), "invalid argument");
  }
  // Neither the immediate path nor the rejected values leave a pending program behind.
  EXPECT_EQ(programs->Selection().load(), 0u);
}

TEST_F(FactoryProgramsTest, WhileProcessingTheNextBlockAppliesThePendingProgram) {
  setProcessing(true);
  ASSERT_FALSE(programs->SelectFromController(1.0));
  EXPECT_TRUE(provider.applied.empty());
  // Program 2 is parked as 2 + 1 = 3 beside the processing bit, and the provider has not been
  // called yet.
  EXPECT_EQ(programs->Selection().load(), component::kSelectionProcessingBit | 3u);

  programs->applyPending({});
  EXPECT_EQ(provider.applied, std::vector<int32_t>{2});
  // Applying clears the pending part but must leave the processing bit set, or the next controller
  // selection would be applied at once in the middle of processing.
  EXPECT_EQ(programs->Selection().load(), component::kSelectionProcessingBit);
}

TEST_F(FactoryProgramsTest, HostChangesInTheBlockDecideOverAPendingSelection) {
  setProcessing(true);
  // The host's block selects the same program: the pending one is dropped,
  // the host change applies it at its offset.
  ASSERT_FALSE(programs->SelectFromController(1.0));
  // The change to parameter 0 is there to be ignored; only ID 1, the program parameter, counts.
  // Its value 1.0 means program 2, equal to the pending one.
  const process::ParameterChange same[] = {{.ParamID = 0, .Value = 0.3, .SampleOffset = 0},
                                           {.ParamID = 1, .Value = 1.0, .SampleOffset = 10}};
  programs->applyPending(same);
  EXPECT_TRUE(provider.applied.empty());
  EXPECT_EQ(programs->Selection().load(), component::kSelectionProcessingBit);

  // The host selects another program: the pending one waits for a quiet block.
  ASSERT_FALSE(programs->SelectFromController(normalizedOf(1)));
  const process::ParameterChange other[] = {{.ParamID = 1, .Value = 1.0, .SampleOffset = 5}};
  programs->applyPending(other);
  EXPECT_TRUE(provider.applied.empty());
  // Program 1 is still parked, as 1 + 1 = 2, because the block asked for program 2. The following
  // block has no changes and applies it.
  EXPECT_EQ(programs->Selection().load(), component::kSelectionProcessingBit | 2u);
  programs->applyPending({});
  EXPECT_EQ(provider.applied, std::vector<int32_t>{1});
}

TEST_F(FactoryProgramsTest, StoppingKeepsAPendingProgramUntilTheControllerChoosesAgain) {
  setProcessing(true);
  ASSERT_FALSE(programs->SelectFromController(1.0));
  setProcessing(false);
  EXPECT_EQ(programs->Selection().load(), 3u);
  ASSERT_FALSE(programs->SelectFromController(normalizedOf(1)));
  // Only program 1 is logged: the parked program 2 is discarded, not applied first.
  EXPECT_EQ(provider.applied, std::vector<int32_t>{1}) << "the new choice wins at once";
  EXPECT_EQ(programs->Selection().load(), 0u);
}

TEST(NewFactoryPrograms, RefusesInvalidLists) {
  struct Case {
    const char* name;
    plugin::FactoryProgramList list;
    bool withRegistry;
    const char* message;
  };
  auto list = ringModulatorList;
  // Applies one change to a copy of the valid list, so each case that uses it fails for that
  // single reason.
  auto with = [&](auto change) {
    plugin::FactoryProgramList l = list();
    change(l);
    return l;
  };
  const char* invalid = "invalid factory program list: invalid argument";
  const Case cases[] = {
      {"no registry", list(), false, invalid},
      {"negative ID", with([](auto& l) { l.ID = -1; }), true, invalid},
      {"empty name", with([](auto& l) { l.Name = ""; }), true, invalid},
      {"default past the end", with([](auto& l) { l.DefaultIndex = 3; }), true, invalid},
      {"negative default", with([](auto& l) { l.DefaultIndex = -1; }), true, invalid},
      {"no names", with([](auto& l) { l.Names.clear(); }), true, invalid},
      {"empty program name", with([](auto& l) { l.Names[1] = ""; }), true,
       "empty name for factory program 1: invalid argument"},
      {"parameter ID taken", with([](auto& l) { l.ParameterID = 0; }), true,
       "register factory program parameter: parameter ID already registered: 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto registry = std::make_shared<param::Registry>();
    // Frequency occupies ID 0 for the "parameter ID taken" case, and it is the one entry that
    // Count must still report after every refusal.
    ASSERT_FALSE(registry->Add(param::New(0, "Frequency").Build()));
    RecordingProvider provider(c.list);
    auto [programs, err] = newFactoryPrograms(provider, c.withRegistry ? registry : nullptr);
    EXPECT_EQ(programs, nullptr);
    EXPECT_EQ(err.Message(), c.message);
    EXPECT_EQ(registry->Count(), 1) << "nothing registered";
  }
}

}  // namespace
}  // namespace orvane::programs
