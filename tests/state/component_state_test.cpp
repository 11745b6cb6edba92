/*
 * Tests how a component saves and restores its state through GetState and SetState, using
 * processors that have two parameters, those parameters plus a custom text, or no registry at all.
 * Each test builds its components with Instance, sets parameters or loads bytes assembled with
 * Record, and then checks values, error messages or recorded host calls. A component owns its
 * processor, so the tests set up and inspect it through the raw pointer that Instance keeps. The
 * tests also pin down which parameter values and which program selection remain after a load
 * fails.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "runtime/component/component_impl.h"
#include "runtime/component/program_list.h"
#include "runtime/param/parameter.h"
#include "runtime/param/registry.h"
#include "runtime/plugin/base_processor.h"
#include "runtime/plugin/capabilities.h"
#include "runtime/state/errors.h"
#include "runtime/state/reader.h"
#include "runtime/state/stateful_processor.h"
#include "runtime/state/writer.h"
#include "state_fixtures.h"

namespace orvane::state {
namespace {

using component::componentImpl;
using component::newComponent;
using testing::kFrequencyDefault;
using testing::Record;

// The save and load hooks below return this on request, so the expected messages end in "refused"
// after the prefixes that each layer adds.
inline constexpr Sentinel errRefused{"refused"};

struct Call {
  std::string method;
  // The first integer argument of the host call: 42 for a setState with 42 bytes, 0 for getState.
  int64_t size;
  bool operator==(const Call&) const = default;
};

// A processor with the ring modulator's two parameters that records its host calls.
class RingModulatorLike : public plugin::BaseProcessor, public plugin::HostCallObserver {
 public:
  // The parameters are registered during construction, so the registry is already filled when the
  // component receives the processor.
  RingModulatorLike() { testing::addRingModulatorParameters(*GetParameters()); }
  void ProcessAudio(process::Context&) override {}
  void ObserveHostCall(const plugin::HostCall& call) override {
    calls.push_back({std::string(call.Method), call.Int[0]});
  }
  std::vector<Call> calls;
};

// Keeps a text of its own in the custom block.
class StatefulRingModulator final : public RingModulatorLike, public plugin::StatefulProcessor {
 public:
  // The text is written without a length or terminator, because the state format stores the
  // block's length in front of it. A set saveError returns before anything is written.
  Error SaveCustomState(Writer& writer) override {
    if (saveError) return saveError;
    return writer.Write(std::span(reinterpret_cast<const uint8_t*>(note.data()), note.size()));
  }
  // Reads byte by byte until the reader reports an error or returns nothing, so the end of the
  // block is what ends the text.
  Error LoadCustomState(Reader& reader) override {
    std::string text;
    uint8_t byte = 0;
    for (;;) {
      auto [count, err] = reader.Read(std::span(&byte, 1));
      if (count == 0 || err) break;
      text.push_back(static_cast<char>(byte));
    }
    // Checked after the block has been read and before note is assigned, so a refused load keeps
    // the old text.
    if (loadError) return loadError;
    note = text;
    return {};
  }
  std::string note;
  // Empty errors mean success; a test assigns one to make the matching hook fail.
  Error saveError;
  Error loadError;
};

// A processor without a parameter registry.
class NoRegistry final : public plugin::Processor {
 public:
  std::shared_ptr<bus::Configuration> GetBuses() override { return nullptr; }
  int32_t GetLatencySamples() override { return 0; }
  std::shared_ptr<param::Registry> GetParameters() override { return nullptr; }
  int32_t GetTailSamples() override { return 0; }
  Error Initialize(double, int32_t) override { return {}; }
  void ProcessAudio(process::Context&) override {}
  Error SetActive(bool) override { return {}; }
};

// Only the selection word matters to state loading.
class FakePrograms final : public component::ProgramList {
 public:
  uint32_t ParameterID() const override { return 1; }
  Error SelectFromController(double) override { return {}; }
  // Hands out the atomic itself, so a change the component makes to the word is visible to the
  // test in selection.
  std::atomic<uint32_t>& Selection() override { return selection; }
  std::atomic<uint32_t> selection{0};
};

// Holds a component together with a plain pointer to the processor inside it. The pointer is valid
// only as long as the component lives.
template <class P>
struct Instance {
  Instance() {
    auto owned = std::make_unique<P>();
    // Taken before the move, which leaves owned null.
    processor = owned.get();
    component = newComponent(std::move(owned));
  }
  // The lookup result is dereferenced unchecked, so the id must be registered; instances of
  // NoRegistry can't use this.
  double value(uint32_t id) const { return *component->Parameters()->GetNormalized(id); }
  P* processor;
  std::unique_ptr<componentImpl> component;
};

TEST(ComponentStateTest, FreshInstanceStateLoadsIntoAnotherInstance) {
  Instance<RingModulatorLike> source;
  auto [fresh, freshErr] = source.component->GetState();
  ASSERT_FALSE(freshErr) << freshErr.Message();
  // 6 bytes of magic, 4 of version, 4 of count, two entries of 4 + 8 bytes and a 4-byte marker: 14
  // + 24 + 4 = 42.
  EXPECT_EQ(fresh.size(), 42u);

  source.component->Parameters()->Get(0)->SetNormalized(0.2);
  source.component->Parameters()->Get(1)->SetNormalized(0.5);
  auto [bytes, err] = source.component->GetState();
  ASSERT_FALSE(err) << err.Message();

  Instance<RingModulatorLike> target;
  Error loadErr = target.component->SetState(bytes);
  ASSERT_FALSE(loadErr) << loadErr.Message();
  EXPECT_EQ(target.value(0), 0.2);
  EXPECT_EQ(target.value(1), 0.5);
  // This call is also the getState that the next check expects, so it has to come before it. The
  // source's calls are recorded in its own processor and don't appear there.
  EXPECT_EQ(target.component->GetState().value, bytes);
  EXPECT_EQ(target.processor->calls,
            (std::vector<Call>{{"IComponent.setState", 42}, {"IComponent.getState", 0}}));
}

TEST(ComponentStateTest, LoadErrorsAreWrapped) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const Sentinel* sentinel;
    std::string message;
    double frequencyAfter;
  };
  // The first two records fail before an entry is read, so the frequency keeps its default. The
  // third has a custom block that nobody can load: the error is reported, yet its value 0.25 is
  // applied.
  const Case cases[] = {
      {"version 3", Record().Header(3, 1).Entry(0, 0.25).U32(0).bytes, &ErrUnsupportedVersion,
       "set component state: unsupported state version: 3 (supported: 1..2)", kFrequencyDefault},
      {"bad magic", Record().Text("RVANEO").U32(2).I32(0).U32(0).bytes, &ErrInvalidFormat,
       "set component state: invalid state format: bad magic header", kFrequencyDefault},
      {"custom block without a loader",
       Record().Header(2, 1).Entry(0, 0.25).U32(1).U64(2).Raw({1, 2}).bytes, &ErrNoCustomLoader,
       "set component state: state contains custom data but no custom load function is "
       "registered",
       0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Instance<RingModulatorLike> instance;
    Error err = instance.component->SetState(c.bytes);
    EXPECT_EQ(err.Message(), c.message);
    // The added prefix must not hide the cause: callers can still identify the sentinel inside the
    // wrapped error.
    EXPECT_TRUE(Is(err, *c.sentinel));
    EXPECT_EQ(instance.value(0), c.frequencyAfter);
  }
}

TEST(ComponentStateTest, StatefulProcessorKeepsItsBlock) {
  Instance<StatefulRingModulator> source;
  source.processor->note = "carrier notes";
  source.component->Parameters()->Get(0)->SetNormalized(0.75);
  auto [bytes, err] = source.component->GetState();
  ASSERT_FALSE(err) << err.Message();
  // 38 bytes up to the end of the two entries, the 4-byte marker, the 8-byte length and the 13
  // characters of the note: 63.
  EXPECT_EQ(bytes.size(), 38u + 4 + 8 + source.processor->note.size());

  Instance<StatefulRingModulator> target;
  Error loadErr = target.component->SetState(bytes);
  ASSERT_FALSE(loadErr) << loadErr.Message();
  EXPECT_EQ(target.processor->note, "carrier notes");
  EXPECT_EQ(target.value(0), 0.75);
}

TEST(ComponentStateTest, StatefulProcessorFailures) {
  Instance<StatefulRingModulator> source;
  source.processor->saveError = errRefused;
  auto [none, saveErr] = source.component->GetState();
  EXPECT_EQ(saveErr.Message(), "get component state: save custom state: refused");
  EXPECT_TRUE(none.empty());

  // With the error cleared, the same source yields a good state, so the failure that follows comes
  // from the target's loader alone.
  source.processor->saveError = {};
  source.processor->note = "x";
  source.component->Parameters()->Get(0)->SetNormalized(0.75);
  const std::vector<uint8_t> bytes = source.component->GetState().value;
  Instance<StatefulRingModulator> target;
  target.processor->loadError = errRefused;
  Error loadErr = target.component->SetState(bytes);
  EXPECT_EQ(loadErr.Message(), "set component state: load custom state: refused");
  // The record holds 0.75 for this parameter, so the default shows that entries aren't applied
  // before the custom load has succeeded.
  EXPECT_EQ(target.value(0), kFrequencyDefault) << "a failed custom load applies nothing";
}

TEST(ComponentStateTest, ProcessorWithoutRegistry) {
  Instance<NoRegistry> instance;
  auto [bytes, getErr] = instance.component->GetState();
  EXPECT_EQ(getErr.Message(), "get component state: processor has no parameter registry");
  EXPECT_TRUE(bytes.empty());
  // A well-formed record without entries, so that only the absent registry can make the load fail.
  Error setErr = instance.component->SetState(Record().Header(2, 0).U32(0).bytes);
  EXPECT_EQ(setErr.Message(), "set component state: processor has no parameter registry");
}

TEST(ComponentStateTest, SuccessfulLoadDropsThePendingProgramAndKeepsTheProcessingBit) {
  struct Case {
    const char* name;
    uint32_t before;
    std::vector<uint8_t> bytes;
    uint32_t after;
  };
  const std::vector<uint8_t> good = Record().Header(2, 1).Entry(0, 0.25).U32(0).bytes;
  // Ends before the custom state marker, so the load fails although its entry is complete.
  const std::vector<uint8_t> broken = Record().Header(2, 1).Entry(0, 0.25).bytes;
  // The top bit of the word says that processing is on, and the bits below it hold a pending
  // program. A good load turns 0x80000003 into 0x80000000 and 2 into 0; a failed one leaves the
  // word alone.
  const Case cases[] = {
      {"processing, program pending", 0x80000003u, good, 0x80000000u},
      {"not processing, program pending", 0x00000002u, good, 0u},
      {"processing, nothing pending", 0x80000000u, good, 0x80000000u},
      {"failed load keeps the selection", 0x80000003u, broken, 0x80000003u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Instance<RingModulatorLike> instance;
    auto programs = std::make_unique<FakePrograms>();
    // Kept because the component takes ownership of the list on the next line.
    FakePrograms* list = programs.get();
    instance.component->SetPrograms(std::move(programs));
    list->selection.store(c.before);
    (void)instance.component->SetState(c.bytes);
    EXPECT_EQ(list->selection.load(), c.after);
  }
}

}  // namespace
}  // namespace orvane::state
