// State and the component handler through the built bundle, as hosts use them: the saved record
// byte by byte, restoring into another instance, refusing damaged records, streams that cannot
// tell their position, and the references a module keeps on the host's handler.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "component_handler.h"
#include "instance.h"
#include "module.h"
#include "state_stream.h"
#include "vst3/vst3.h"

namespace orvane::host {
namespace {

using namespace vst3;

constexpr ParamID kFrequency = 0;
constexpr ParamID kProgram = 1;
constexpr double kDefaultFrequency = 0.6000003465755662;  // 10 Hz
// The sum of the fixed layout: 6 magic, 4 version, 4 count, two entries of 12 bytes (4 for the ID,
// 8 for the value) and 4 for the custom data marker, so 6 + 4 + 4 + 24 + 4 = 42.
constexpr size_t kStateSize = 42;
constexpr size_t kFrequencyValueAt = 18;  // magic 6, version 4, count 4, ID 4
// One whole entry after the frequency's value: 18 + 8 bytes of value + 4 bytes of the next ID =
// 30.
constexpr size_t kProgramValueAt = 30;

using Bytes = std::vector<uint8_t>;

// Loads the bundle anew for each test and gives the tests short calls into the raw interfaces.
// Instances are locals of the test bodies, so they are gone before the fixture lets go of the
// module they came from.
class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto [loaded, err] = Module::Load(ORVANE_BUNDLE_DIR);
    // A fatal failure here makes gtest skip the test body, so the tests use the module without
    // checking it.
    ASSERT_FALSE(err) << err.Message();
    module = std::move(loaded);
  }

  std::unique_ptr<Instance> create(std::string_view name = "Ring Modulator Stereo") {
    auto [made, err] = Instance::Create(*module, name);
    // ASSERT macros only work in functions returning void, so a failure is merely recorded here
    // and each caller asserts on the returned pointer.
    EXPECT_FALSE(err) << err.Message();
    // A structured binding is not moved from implicitly on return, and a unique_ptr cannot be
    // copied, so the move has to be spelled out.
    return std::move(made);
  }

  static Bytes componentState(Instance& instance) {
    StateStream stream;
    IComponent* component = instance.component();
    EXPECT_EQ(component->lpVtbl->getState(component, stream.face()), kResultOk);
    return stream.Bytes();
  }

  static Bytes controllerState(Instance& instance) {
    StateStream stream;
    IEditController* controller = instance.controller();
    EXPECT_EQ(controller->lpVtbl->getState(controller, stream.face()), kResultOk);
    return stream.Bytes();
  }

  // setState on the component, then setComponentState on the controller with the same bytes, as
  // hosts load a project; the two results.
  static std::pair<tresult, tresult> load(Instance& instance, const Bytes& bytes) {
    StateStream stream(bytes);
    IComponent* component = instance.component();
    const tresult first = component->lpVtbl->setState(component, stream.face());
    // The component has already read from this stream; without going back to the start the
    // controller would not see the same bytes.
    stream.Rewind();
    IEditController* controller = instance.controller();
    const tresult second = controller->lpVtbl->setComponentState(controller, stream.face());
    return {first, second};
  }

  static void set(Instance& instance, ParamID id, double value) {
    IEditController* controller = instance.controller();
    // ASSERT leaves only this helper, not the test that called it; the test runs on with the
    // failure recorded.
    ASSERT_EQ(controller->lpVtbl->setParamNormalized(controller, id, value), kResultOk);
  }

  static double get(Instance& instance, ParamID id) {
    IEditController* controller = instance.controller();
    return controller->lpVtbl->getParamNormalized(controller, id);
  }

  std::unique_ptr<Module> module;
};

double doubleAt(const Bytes& bytes, size_t at) {
  double value = 0;
  // Offsets 18 and 30 are not multiples of eight, so the value is copied out rather than read
  // through a cast pointer. Nothing checks the bounds: at + 8 must not exceed the size, as with 30
  // + 8 = 38 of 42. The bytes are taken in the machine's own order, which must be little-endian to
  // match the record.
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

TEST_F(StateTest, AFreshInstanceSavesTheDocumentedRecord) {
  const Bytes expected = {
      'O', 'R', 'V', 'A', 'N',  'E',                                       // magic
      2,   0,   0,   0,                                                    // version
      2,   0,   0,   0,                                                    // count
      0,   0,   0,   0,   0xe1, 0x2e, 0x44, 0xed, 0x33, 0x33, 0xe3, 0x3f,  // Frequency
      1,   0,   0,   0,   0,    0,    0,    0,    0,    0,    0,    0,     // Program
      0,   0,   0,   0};                                                   // no custom data
  // Guards the hand-written table itself, so that a miscounted byte is not mistaken for a fault in
  // the module.
  ASSERT_EQ(expected.size(), kStateSize);
  // One expected record serves all four names: what is saved does not depend on which of them the
  // instance was created from.
  for (const char* name : {"Ring Modulator Mono", "Ring Modulator Stereo", "Ring Modulator Quad",
                           "Ring Modulator Mono (2009)"}) {
    SCOPED_TRACE(name);
    auto instance = create(name);
    ASSERT_TRUE(instance);
    const Bytes state = componentState(*instance);
    EXPECT_EQ(state, expected);
    EXPECT_EQ(doubleAt(state, kFrequencyValueAt), kDefaultFrequency);
    EXPECT_EQ(controllerState(*instance), state);
  }
}

TEST_F(StateTest, ASavedStateRestoresAnotherInstance) {
  auto source = create();
  ASSERT_TRUE(source);
  set(*source, kProgram, 1.0);  // "Dirty", then the frequency moved away from the program's
  set(*source, kFrequency, 0.25);
  // The order of the two writes above matters, as selecting a program also moves the frequency.
  // The record now holds a pair that the program alone would not give, which lets the checks on
  // the target tell a restored frequency from one the program set.
  const Bytes saved = componentState(*source);
  ASSERT_EQ(saved.size(), kStateSize);
  EXPECT_EQ(doubleAt(saved, kFrequencyValueAt), 0.25);
  EXPECT_EQ(doubleAt(saved, kProgramValueAt), 1.0);

  auto target = create();
  ASSERT_TRUE(target);
  EXPECT_EQ(load(*target, saved), std::make_pair(kResultOk, kResultOk));
  // Loading sets the program parameter without applying the program over the saved frequency.
  EXPECT_EQ(get(*target, kFrequency), 0.25);
  EXPECT_EQ(get(*target, kProgram), 1.0);
  // Saving again must give the same bytes, so neither the load nor the controller's second pass
  // over the record rounds or alters a value.
  EXPECT_EQ(componentState(*target), saved);
  EXPECT_EQ(controllerState(*target), saved);
}

TEST_F(StateTest, TheControllerStateIsTheComponentState) {
  auto source = create();
  ASSERT_TRUE(source);
  set(*source, kFrequency, 0.75);
  const Bytes saved = controllerState(*source);
  EXPECT_EQ(saved, componentState(*source));

  auto target = create();
  ASSERT_TRUE(target);
  StateStream stream(saved);
  IEditController* controller = target->controller();
  // Only the controller is given the record here, yet the component must save it afterwards: both
  // faces work on one set of values.
  EXPECT_EQ(controller->lpVtbl->setState(controller, stream.face()), kResultOk);
  EXPECT_EQ(get(*target, kFrequency), 0.75);
  EXPECT_EQ(componentState(*target), saved);
}

TEST_F(StateTest, DamagedRecordsAreRefusedAndChangeNothing) {
  Bytes good;
  {
    auto source = create();
    ASSERT_TRUE(source);
    set(*source, kFrequency, 0.9);
    good = componentState(*source);
  }
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Copies the good record and overwrites a single byte, so each case differs from a loadable
  // record in one place only.
  auto with = [&](size_t at, uint8_t value) {
    Bytes bytes = good;
    bytes[at] = value;
    return bytes;
  };
  auto first = [&](size_t count) { return Bytes(good.begin(), good.begin() + count); };
  // Byte 6 is the low byte of the version. Byte 13 is the high byte of the count, so 0x80 there
  // sets the sign bit. A length of 38 ends right after both entries, 40 leaves two of the marker's
  // four bytes, and 20 stops two bytes into the frequency's value.
  const Case cases[] = {
      {"bad magic", with(0, 'X')},
      {"version 3", with(6, 3)},
      {"version 0", with(6, 0)},
      {"negative count", with(13, 0x80)},
      {"no custom marker", first(38)},
      {"marker cut short", first(40)},
      {"entry cut short", first(20)},
      {"header only", first(6)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto target = create();
    ASSERT_TRUE(target);
    set(*target, kFrequency, 0.3);
    // The target holds 0.3, neither the default nor the 0.9 in the damaged records, so a partial
    // load and a reset to defaults would both show. The cases cut at 38 and 40 still carry both
    // entries whole, so values must not be applied before the record's end has been checked.
    const Bytes before = componentState(*target);
    EXPECT_EQ(load(*target, c.bytes), std::make_pair(kResultFalse, kResultFalse));
    // The controller's own setState is a third way in, tried with a fresh stream at its start.
    StateStream stream(c.bytes);
    IEditController* controller = target->controller();
    EXPECT_EQ(controller->lpVtbl->setState(controller, stream.face()), kResultFalse);
    EXPECT_EQ(get(*target, kFrequency), 0.3);
    EXPECT_EQ(componentState(*target), before);
  }
}

TEST_F(StateTest, NullStreamsAreRefused) {
  auto instance = create();
  ASSERT_TRUE(instance);
  IComponent* component = instance->component();
  IEditController* controller = instance->controller();
  EXPECT_EQ(component->lpVtbl->setState(component, nullptr), kResultFalse);
  EXPECT_EQ(component->lpVtbl->getState(component, nullptr), kResultFalse);
  EXPECT_EQ(controller->lpVtbl->setComponentState(controller, nullptr), kResultFalse);
  EXPECT_EQ(controller->lpVtbl->setState(controller, nullptr), kResultFalse);
  EXPECT_EQ(controller->lpVtbl->getState(controller, nullptr), kResultFalse);
  EXPECT_EQ(get(*instance, kFrequency), kDefaultFrequency);
}

TEST_F(StateTest, AStreamThatCannotTellIsReadInChunks) {
  Bytes saved;
  {
    auto source = create();
    ASSERT_TRUE(source);
    set(*source, kFrequency, 0.125);
    saved = componentState(*source);
  }
  auto target = create();
  ASSERT_TRUE(target);
  StateStream stream(saved);
  // With both tell and seek refused, the module has no way to learn the length beforehand and must
  // still load the record.
  stream.SetTellResult(kNotImplemented);
  stream.SetSeekResult(kNotImplemented);
  IComponent* component = target->component();
  EXPECT_EQ(component->lpVtbl->setState(component, stream.face()), kResultOk);
  // One chunk of 4096 asked for; its 42 bytes are short of a chunk, so reading stops there.
  EXPECT_EQ(stream.ReadRequests(), std::vector<int32_t>{4096});
  EXPECT_EQ(get(*target, kFrequency), 0.125);
}

TEST_F(StateTest, AMeasurableStreamIsReadUntilItsEndEvenInSmallPieces) {
  Bytes saved;
  {
    auto source = create();
    ASSERT_TRUE(source);
    set(*source, kFrequency, 0.625);
    saved = componentState(*source);
  }
  auto target = create();
  ASSERT_TRUE(target);
  StateStream stream(saved);
  stream.SetReadLimit(10);
  IComponent* component = target->component();
  EXPECT_EQ(component->lpVtbl->setState(component, stream.face()), kResultOk);
  // Each read delivers at most 10 bytes and the next asks for what remains: 42, 32, 22, 12, then
  // 2. Unlike in the test above, a short read does not end the loading, because the length is
  // known.
  EXPECT_EQ(stream.ReadRequests(), (std::vector<int32_t>{42, 32, 22, 12, 2}));
  EXPECT_EQ(get(*target, kFrequency), 0.625);
}

TEST_F(StateTest, SavingIsOneWriteAndFailsWhenTheHostTakesLess) {
  auto instance = create();
  ASSERT_TRUE(instance);
  IComponent* component = instance->component();
  {
    StateStream stream;
    EXPECT_EQ(component->lpVtbl->getState(component, stream.face()), kResultOk);
    EXPECT_EQ(stream.WriteRequests(), std::vector<int32_t>{42});
  }
  {
    StateStream shortWrites;
    // The stream takes 20 of the 42 bytes; a partly written record must be reported as a failed
    // save.
    shortWrites.SetWriteLimit(20);
    EXPECT_EQ(component->lpVtbl->getState(component, shortWrites.face()), kResultFalse);
  }
  {
    StateStream failing;
    failing.SetWriteResult(kResultFalse);
    EXPECT_EQ(component->lpVtbl->getState(component, failing.face()), kResultFalse);
  }
  {
    // The stream holds a valid record, so only the read error can cause the refusal. The stream's
    // kInternalError comes back as kResultFalse.
    StateStream failing(componentState(*instance));
    failing.SetReadResult(kInternalError);
    EXPECT_EQ(component->lpVtbl->setState(component, failing.face()), kResultFalse);
  }
}

TEST_F(StateTest, TheModuleHoldsOneReferenceOnTheCurrentHandler) {
  ComponentHandler a, b;  // outlive the instance, which releases its handler when it ends
  auto instance = create();
  ASSERT_TRUE(instance);
  IEditController* controller = instance->controller();
  ASSERT_EQ(controller->lpVtbl->setComponentHandler(controller, a.face()), kResultOk);
  EXPECT_EQ(a.References(), 1);
  ASSERT_EQ(controller->lpVtbl->setComponentHandler(controller, b.face()), kResultOk);
  // Replacing the handler must drop the old one at once, not when the instance ends.
  EXPECT_EQ(a.References(), 0);
  EXPECT_EQ(a.Releases(), 1);
  EXPECT_EQ(b.References(), 1);
  // The same handler again keeps its count.
  ASSERT_EQ(controller->lpVtbl->setComponentHandler(controller, b.face()), kResultOk);
  EXPECT_EQ(b.References(), 1);
  // Setting the same handler twice may or may not have gone through an extra add and release, so
  // the final release is measured against the count at this point.
  const int64_t releasesBefore = b.Releases();
  instance.reset();
  EXPECT_EQ(b.References(), 0);
  EXPECT_EQ(b.Releases(), releasesBefore + 1);
  EXPECT_EQ(a.Releases(), 1);
}

TEST_F(StateTest, ClearingTheHandlerReleasesIt) {
  ComponentHandler handler;
  auto instance = create();
  ASSERT_TRUE(instance);
  IEditController* controller = instance->controller();
  ASSERT_EQ(controller->lpVtbl->setComponentHandler(controller, handler.face()), kResultOk);
  ASSERT_EQ(controller->lpVtbl->setComponentHandler(controller, nullptr), kResultOk);
  EXPECT_EQ(handler.References(), 0);
  EXPECT_EQ(handler.Releases(), 1);
  instance.reset();
  // The cleared handler must not be released a second time when the instance ends.
  EXPECT_EQ(handler.Releases(), 1);
}

TEST_F(StateTest, ControllerSideChangesAreNotReportedToTheHandler) {
  // Runs with both kinds of handler, since a module could report through either interface.
  for (bool offersHandler2 : {true, false}) {
    SCOPED_TRACE(offersHandler2 ? "with IComponentHandler2" : "without IComponentHandler2");
    ComponentHandler handler(offersHandler2);
    auto instance = create();
    ASSERT_TRUE(instance);
    IEditController* controller = instance->controller();
    ASSERT_EQ(controller->lpVtbl->setComponentHandler(controller, handler.face()), kResultOk);
    // The host's own changes: values, a program, a loaded state.
    set(*instance, kFrequency, 0.4);
    set(*instance, kProgram, 0.5);
    const Bytes saved = componentState(*instance);
    EXPECT_EQ(load(*instance, saved), std::make_pair(kResultOk, kResultOk));
    String128 text = {u'5', u'0', u' ', u'H', u'z', 0};
    ParamValue value = 0;
    // Parsing a text is a pure conversion and must not count as an edit either.
    EXPECT_EQ(controller->lpVtbl->getParamValueByString(controller, kFrequency, text, &value),
              kResultOk);
    EXPECT_TRUE(handler.Calls().empty());
    // Offering the second interface must not leave an additional reference held: the count is one
    // in both runs.
    EXPECT_EQ(handler.References(), 1);
  }
}

}  // namespace
}  // namespace orvane::host
