// Edit gestures against a real component whose host link records what the host would hear.
#include "runtime/editor/editor_parameters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/error_code.h"
#include "base/format.h"
#include "runtime/component/component_impl.h"
#include "runtime/param/builder.h"
#include "runtime/param/registry.h"
#include "runtime/plugin/base_processor.h"

namespace orvane::editor {
namespace {

using ::testing::ElementsAre;

// Turns each parameter notification into one line of text, so a single comparison covers the kind
// of call, its id, its value and the order.
class RecordingLink final : public component::HostLink {
 public:
  void NotifyLatencyChanged() override { calls.push_back("latency"); }
  void NotifyParamBeginEdit(uint32_t id) override {
    calls.push_back("begin " + std::to_string(id));
  }
  void NotifyParamPerformEdit(uint32_t id, double normalized) override {
    calls.push_back("perform " + std::to_string(id) + " " + base::FormatFloat(normalized));
  }
  void NotifyParamEndEdit(uint32_t id) override { calls.push_back("end " + std::to_string(id)); }
  // Succeeds without leaving a line in calls, so the expected lists below hold no entry for it.
  Error MarkDirty() override { return {}; }
  std::vector<std::string> calls;
};

// Parameters 3 "Drive" and 9 "Mix".
class TwoParameterProcessor final : public plugin::BaseProcessor {
 public:
  TwoParameterProcessor() {
    // Add returns an error that tests true on failure. A constructor has no way to return it, so a
    // failed registration ends the process before any test can run on a half-built processor.
    if (GetParameters()->Add(param::New(3, "Drive").Build())) std::abort();
    if (GetParameters()->Add(param::New(9, "Mix").Build())) std::abort();
  }
  void ProcessAudio(process::Context&) override {}
};

class EditorParametersTest : public ::testing::Test {
 protected:
  // The link is attached before each test body, so edits are recorded from the first call on.
  void SetUp() override { component->SetHostLink(&link); }
  double value(uint32_t id) { return component->GetParamNormalized(id); }

  std::unique_ptr<component::componentImpl> component =
      component::newComponent(std::make_unique<TwoParameterProcessor>());
  RecordingLink link;
  // Built from component.get(), so it has to stay declared after component; members are
  // initialised in declaration order.
  EditorParameters parameters{component.get()};
};

TEST_F(EditorParametersTest, PerformEditSetsAndReportsTheClampedValue) {
  struct Case {
    double requested;
    double stored;
  };
  // Finite values are clamped to 0 through 1, however large: 1.5 and the largest double both
  // become 1.0, and -0.2 becomes 0.0. Infinities are refused instead, as a later test shows.
  const Case cases[] = {{0.25, 0.25}, {1.5, 1.0}, {-0.2, 0.0},
                        {1.0, 1.0},   {0.0, 0.0}, {std::numeric_limits<double>::max(), 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    // Emptied for each case, so that the list compared below holds this edit alone.
    link.calls.clear();
    ASSERT_FALSE(parameters.PerformEdit(9, c.requested));
    EXPECT_EQ(value(9), c.stored);
    // The host hears the stored value, not the requested one. For a request of 1.5 both the
    // component and the link must see 1.0.
    EXPECT_THAT(link.calls, ElementsAre("perform 9 " + base::FormatFloat(c.stored)));
  }
}

TEST_F(EditorParametersTest, AGestureIsBeginPerformEnd) {
  EXPECT_FALSE(parameters.BeginEdit(3));
  EXPECT_FALSE(parameters.PerformEdit(3, 0.5));
  EXPECT_FALSE(parameters.EndEdit(3));
  EXPECT_THAT(link.calls, ElementsAre("begin 3", "perform 3 0.5", "end 3"));
}

TEST_F(EditorParametersTest, UnknownIdsAndNonFiniteValuesAreInvalidArguments) {
  // Gives the parameter a known value that a refused edit must leave alone. It goes straight to
  // the component and reports nothing to the link, which the check for an empty call list at the
  // end relies on.
  ASSERT_FALSE(component->SetParamNormalized(3, 0.5));
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::function<Error()> edit;
  };
  // Id 4 lies between the registered 3 and 9, so it is unknown without being out of range. The
  // "empty" cases use a default-constructed EditorParameters, which has no component to edit.
  const Case cases[] = {
      {"NaN", [&] { return parameters.PerformEdit(3, std::nan("")); }},
      {"+infinity", [&] { return parameters.PerformEdit(3, inf); }},
      {"-infinity", [&] { return parameters.PerformEdit(3, -inf); }},
      {"unknown begin", [&] { return parameters.BeginEdit(4); }},
      {"unknown perform", [&] { return parameters.PerformEdit(4, 0.5); }},
      {"unknown end", [&] { return parameters.EndEdit(4); }},
      {"empty begin", [] { return EditorParameters().BeginEdit(3); }},
      {"empty perform", [] { return EditorParameters().PerformEdit(3, 0.5); }},
      {"empty end", [] { return EditorParameters().EndEdit(3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Error err = c.edit();
    EXPECT_TRUE(Is(err, InvalidArgument));
    EXPECT_EQ(err.Message(), "invalid argument");
  }
  EXPECT_EQ(value(3), 0.5);
  EXPECT_TRUE(link.calls.empty());
}

TEST_F(EditorParametersTest, WithoutAHostLinkEditsStillSucceed) {
  // A null link detaches the host. Edits then still reach the component, and 0.125 is exact in
  // binary, so it can be compared for equality.
  component->SetHostLink(nullptr);
  EXPECT_FALSE(parameters.BeginEdit(3));
  EXPECT_FALSE(parameters.PerformEdit(3, 0.125));
  EXPECT_FALSE(parameters.EndEdit(3));
  EXPECT_EQ(value(3), 0.125);
}

}  // namespace
}  // namespace orvane::editor
