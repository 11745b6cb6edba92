// A host that gets the lifecycle wrong, through the built bundle: every call of every face in
// every lifecycle state, the orders conformance checkers try (terminate twice, process before
// setup, initialize after terminate, ...), null pointers, and state streams that fail. The
// module answers each call as the VST3 contract says and goes on working afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bundle_suite.h"
#include "host_faults.h"
#include "host_stream.h"
#include "module.h"
#include "vst3/vst3.h"

namespace orvane::host::faults {
namespace {

using namespace vst3;

// The fixture shared by the tests below. Each test makes its instances from the one loaded module,
// drives them by hand with reach() or a list of steps, makes the call under test, and then checks
// its answer, the instance and the reference count. Instances are not shared between the cases
// that may change them, so one case's leftovers cannot hide or cause a failure in the next.
class LifecycleTest : public BundleSuite<> {
 protected:
  static IPluginFactory* factory() { return module->factory(); }

  // Starts, processes one block and takes the instance down: the proof that a call left it
  // working.
  static void expectStillWorks(Faces& faces) {
    // Runs from whatever state the call under test left behind: created, active, already
    // processing or terminated. Start must therefore succeed from each of them. An ASSERT here
    // returns from this helper only, so the caller still goes on to its own release check.
    ASSERT_TRUE(faces.Start(kProvisionalRate, 256));
    GuardedBlock block({2}, {2}, 256);
    ASSERT_EQ(faces.Process(block.Data()), kResultOk);
    EXPECT_EQ(block.Damage(), "");
    // Starts false and turns true at the first sample that differs from the fill value. Without
    // it, a process call that answers kResultOk and writes nothing could pass on the strength of
    // the fill alone.
    bool written = false;
    for (size_t c = 0; c < 2; ++c) {
      for (int32 k = 0; k < 256; ++k) {
        const float out = block.Output(0, c)[k];
        ASSERT_TRUE(std::isfinite(out));
        // Ring modulation multiplies the input by a sine of magnitude 1 at most, so no output may
        // exceed its channel's input level. The factor leaves room for float rounding: a level of
        // 0.5 allows up to 0.5000005.
        ASSERT_LE(std::fabs(out), GuardedBlock::InputLevel(c) * 1.000001f);
        written = written || out != kUntouched;
      }
    }
    EXPECT_TRUE(written);
    // Processing is stopped before terminate, the order the interface expects. The caller gets
    // back a terminated instance, so only ReleaseAll may sensibly follow.
    faces.Stop();
    EXPECT_EQ(faces.component->lpVtbl->terminate(faces.component), kResultOk);
  }
};

// The lifecycle states in the order reach() passes through them. A state stands for the whole path
// up to it: an instance in kTerminated has also been set up, has been active and has processed a
// block.
enum class State {
  kCreated,
  kInitialized,
  kSetUp,
  kActive,
  kProcessing,
  kStopped,
  kTerminated,
  kReinitialized,
};

// Drives a new instance into `state` the usual way.
void reach(const Faces& f, State state) {
  // A ladder of early returns: each step is taken, then the function leaves if that was the state
  // asked for. For kSetUp it calls initialize and Setup and returns before setActive. The ASSERT
  // macros need a void function and end only this one, so after a failed step the caller goes on
  // with an instance short of the state.
  if (state == State::kCreated) return;
  ASSERT_EQ(f.component->lpVtbl->initialize(f.component, nullptr), kResultOk);
  if (state == State::kInitialized) return;
  ASSERT_EQ(f.Setup(kProvisionalRate, 256), kResultOk);
  if (state == State::kSetUp) return;
  ASSERT_EQ(f.component->lpVtbl->setActive(f.component, true), kResultOk);
  if (state == State::kActive) return;
  ASSERT_EQ(f.processor->lpVtbl->setProcessing(f.processor, true), kResultOk);
  // kProcessing means that a block has really gone through, not just that the flag is on. The 64
  // frames stay below the maximum of 256 given to Setup.
  GuardedBlock block({2}, {2}, 64);
  ASSERT_EQ(f.Process(block.Data()), kResultOk);
  if (state == State::kProcessing) return;
  f.Stop();
  if (state == State::kStopped) return;
  ASSERT_EQ(f.component->lpVtbl->terminate(f.component), kResultOk);
  if (state == State::kTerminated) return;
  // What is left is kReinitialized. It ends after initialize with no second Setup, so the calls
  // tested there meet whatever the module kept or dropped of the earlier setup.
  ASSERT_EQ(f.component->lpVtbl->initialize(f.component, nullptr), kResultOk);
}

// One row of the call table: a call and its answer. Results, counts and parameter values all go
// through double so that one table can hold them; the integers involved fit exactly, which lets
// the test compare with plain equality.
struct Call {
  const char* name;
  // A std::function rather than a function pointer, because the rows that load a state capture its
  // bytes.
  std::function<double(const Faces&)> run;
  double expected;
  // The answer before the first initialize, when it differs.
  std::optional<double> uninitialized = std::nullopt;
};

// Widens a result code to the table's common type without changing its value.
double r(tresult result) { return static_cast<double>(result); }

// Asks `face` for another interface and gives back the reference a successful query adds, so that
// the call leaves the count as it was. Otherwise the ReleaseAll check at the end of the test would
// find one reference too many.
template <class Face>
double queryAndRelease(Face* face, const Tuid& iid) {
  void* obj = nullptr;
  const tresult result = face->lpVtbl->queryInterface(face, iid.data(), &obj);
  // Every interface's table begins with the three FUnknown entries, so release can be called
  // without knowing which interface `iid` named. A refused query leaves the pointer null and there
  // is nothing to release.
  if (obj != nullptr) static_cast<FUnknown*>(obj)->lpVtbl->release(static_cast<FUnknown*>(obj));
  return r(result);
}

// Saves through the controller or the component face and returns only the result code. The bytes
// stay in the caller's stream for it to look at.
double saveInto(HostStream& stream, const Faces& f, bool controller) {
  return controller ? r(f.controller->lpVtbl->getState(f.controller, stream.face()))
                    : r(f.component->lpVtbl->getState(f.component, stream.face()));
}

// Builds the table of calls with the answers expected in every state, except where a row gives its
// own answer for an instance that was never initialized. Valid calls stand next to ones with an
// index, id or name just outside the range, so both the answer and the refusal are covered.
std::vector<Call> everyCall() {
  // A valid record with the normalized frequency 0.75. The lambdas below copy it, since they
  // outlive this function's locals.
  const std::vector<uint8_t> state = RingState(0.75, 0);
  std::vector<Call> calls = {
      // IComponent
      {"IComponent::queryInterface(IUnitInfo)",
       [](const Faces& f) { return queryAndRelease(f.component, kIID_IUnitInfo); }, r(kResultOk)},
      {"IComponent::queryInterface(IMidiMapping)",
       [](const Faces& f) { return queryAndRelease(f.component, kIID_IMidiMapping); },
       r(kNoInterface)},
      {"IComponent::addRef then release",
       [](const Faces& f) {
         // addRef takes the count to 5 and release returns 4. That matches the four faces the test
         // holds (component, processor, controller and units), which share one count because they
         // belong to one object.
         f.component->lpVtbl->addRef(f.component);
         return static_cast<double>(f.component->lpVtbl->release(f.component));
       },
       4},
      {"IComponent::initialize",
       [](const Faces& f) { return r(f.component->lpVtbl->initialize(f.component, nullptr)); },
       r(kResultOk)},
      {"IComponent::terminate",
       [](const Faces& f) { return r(f.component->lpVtbl->terminate(f.component)); }, r(kResultOk)},
      {"IComponent::getControllerClassId",
       [](const Faces& f) {
         // The same object is component and controller, so there is no separate controller class
         // to name. The host learns this from kNotImplemented and queries the component for its
         // controller instead.
         TUID cid = {};
         return r(f.component->lpVtbl->getControllerClassId(f.component, cid));
       },
       r(kNotImplemented)},
      {"IComponent::setIoMode",
       [](const Faces& f) { return r(f.component->lpVtbl->setIoMode(f.component, 1)); },
       r(kResultOk)},
      {"IComponent::getBusCount(audio, input)",
       [](const Faces& f) {
         return static_cast<double>(f.component->lpVtbl->getBusCount(f.component, kAudio, kInput));
       },
       1},
      {"IComponent::getBusCount(event, input)",
       [](const Faces& f) {
         return static_cast<double>(f.component->lpVtbl->getBusCount(f.component, kEvent, kInput));
       },
       0},
      {"IComponent::getBusInfo(audio, output, 0)",
       [](const Faces& f) {
         BusInfo info{};
         return r(f.component->lpVtbl->getBusInfo(f.component, kAudio, kOutput, 0, &info));
       },
       r(kResultOk)},
      {"IComponent::getBusInfo(audio, input, 1)",
       [](const Faces& f) {
         // There is one input bus, so index 1 is the first one past the end.
         BusInfo info{};
         return r(f.component->lpVtbl->getBusInfo(f.component, kAudio, kInput, 1, &info));
       },
       r(kResultFalse)},
      {"IComponent::getRoutingInfo",
       [](const Faces& f) {
         RoutingInfo in{}, out{};
         return r(f.component->lpVtbl->getRoutingInfo(f.component, &in, &out));
       },
       r(kNotImplemented)},
      {"IComponent::activateBus(audio, output, 0, true)",
       [](const Faces& f) {
         // The one row with a different answer before the first initialize: kResultFalse then,
         // kResultOk in every later state. That includes the state after terminate, so terminate
         // must not bring the refusal back.
         return r(f.component->lpVtbl->activateBus(f.component, kAudio, kOutput, 0, true));
       },
       r(kResultOk), r(kResultFalse)},
      {"IComponent::activateBus(audio, input, 5, true)",
       [](const Faces& f) {
         return r(f.component->lpVtbl->activateBus(f.component, kAudio, kInput, 5, true));
       },
       r(kResultFalse)},
      {"IComponent::setActive(true)",
       [](const Faces& f) { return r(f.component->lpVtbl->setActive(f.component, true)); },
       r(kResultOk)},
      {"IComponent::setActive(false)",
       [](const Faces& f) { return r(f.component->lpVtbl->setActive(f.component, false)); },
       r(kResultOk)},
      {"IComponent::setState",
       [state](const Faces& f) {
         // The stream is made inside the lambda, so each run reads the record from its first byte.
         HostStream stream(state);
         return r(f.component->lpVtbl->setState(f.component, stream.face()));
       },
       r(kResultOk)},
      {"IComponent::getState",
       [](const Faces& f) {
         HostStream stream;
         return saveInto(stream, f, false);
       },
       r(kResultOk)},
      // IAudioProcessor
      {"IAudioProcessor::setBusArrangements(stereo, stereo)",
       [](const Faces& f) {
         SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
         return r(f.processor->lpVtbl->setBusArrangements(f.processor, &in, 1, &out, 1));
       },
       r(kResultTrue)},
      {"IAudioProcessor::setBusArrangements(mono, mono)",
       [](const Faces& f) {
         // The instance is created from the stereo class, so a mono arrangement is refused in
         // every state. The layout is fixed by the class and not negotiated.
         SpeakerArrangement in = SpeakerArr::kMono, out = SpeakerArr::kMono;
         return r(f.processor->lpVtbl->setBusArrangements(f.processor, &in, 1, &out, 1));
       },
       r(kResultFalse)},
      {"IAudioProcessor::getBusArrangement(output, 0)",
       [](const Faces& f) {
         SpeakerArrangement arrangement = 0;
         return r(f.processor->lpVtbl->getBusArrangement(f.processor, kOutput, 0, &arrangement));
       },
       r(kResultOk)},
      {"IAudioProcessor::canProcessSampleSize(32)",
       [](const Faces& f) {
         return r(f.processor->lpVtbl->canProcessSampleSize(f.processor, kSample32));
       },
       r(kResultTrue)},
      {"IAudioProcessor::canProcessSampleSize(64)",
       [](const Faces& f) {
         // Only 32-bit samples are offered; a host that asks for 64-bit ones has to convert.
         return r(f.processor->lpVtbl->canProcessSampleSize(f.processor, kSample64));
       },
       r(kResultFalse)},
      {"IAudioProcessor::getLatencySamples",
       [](const Faces& f) {
         return static_cast<double>(f.processor->lpVtbl->getLatencySamples(f.processor));
       },
       0},
      {"IAudioProcessor::setupProcessing(44100, 512)",
       [](const Faces& f) { return r(f.Setup(44100, 512)); }, r(kResultOk)},
      {"IAudioProcessor::setProcessing(true)",
       [](const Faces& f) { return r(f.processor->lpVtbl->setProcessing(f.processor, true)); },
       r(kResultOk)},
      {"IAudioProcessor::setProcessing(false)",
       [](const Faces& f) { return r(f.processor->lpVtbl->setProcessing(f.processor, false)); },
       r(kResultOk)},
      {"IAudioProcessor::process",
       [](const Faces& f) {
         // Process must answer kResultOk even before initialize or setup. Damage outside the
         // block's buffers turns the answer into -100, which cannot equal the expected result, so
         // an overrun fails the row although the call itself reported success.
         GuardedBlock block({2}, {2}, 128);
         const tresult result = f.Process(block.Data());
         return block.Damage().empty() ? r(result) : -100;
       },
       r(kResultOk)},
      {"IAudioProcessor::getTailSamples",
       [](const Faces& f) {
         return static_cast<double>(f.processor->lpVtbl->getTailSamples(f.processor));
       },
       0},
      // IEditController
      {"IEditController::initialize",
       [](const Faces& f) { return r(f.controller->lpVtbl->initialize(f.controller, nullptr)); },
       r(kResultOk)},
      {"IEditController::terminate",
       [](const Faces& f) { return r(f.controller->lpVtbl->terminate(f.controller)); },
       r(kResultOk)},
      {"IEditController::setComponentState",
       [state](const Faces& f) {
         HostStream stream(state);
         return r(f.controller->lpVtbl->setComponentState(f.controller, stream.face()));
       },
       r(kResultOk)},
      {"IEditController::setState",
       [state](const Faces& f) {
         HostStream stream(state);
         return r(f.controller->lpVtbl->setState(f.controller, stream.face()));
       },
       r(kResultOk)},
      {"IEditController::getState",
       [](const Faces& f) {
         HostStream stream;
         return saveInto(stream, f, true);
       },
       r(kResultOk)},
      {"IEditController::getParameterCount",
       [](const Faces& f) {
         return static_cast<double>(f.controller->lpVtbl->getParameterCount(f.controller));
       },
       2},
      {"IEditController::getParameterInfo(1)",
       [](const Faces& f) {
         ParameterInfo info{};
         return r(f.controller->lpVtbl->getParameterInfo(f.controller, 1, &info));
       },
       r(kResultOk)},
      {"IEditController::getParameterInfo(2)",
       [](const Faces& f) {
         // With two parameters the valid indices are 0 and 1, so 2 is the first to be refused.
         ParameterInfo info{};
         return r(f.controller->lpVtbl->getParameterInfo(f.controller, 2, &info));
       },
       r(kResultFalse)},
      {"IEditController::getParamStringByValue",
       [](const Faces& f) {
         String128 text = {};
         return r(f.controller->lpVtbl->getParamStringByValue(f.controller, kFrequency, 1.0, text));
       },
       r(kResultOk)},
      {"IEditController::getParamValueByString",
       [](const Faces& f) {
         // The text carries its unit, which the parser has to accept. This row checks only the
         // result code, not the value that was parsed.
         String128 text = {'4', '4', '0', ' ', 'H', 'z', 0};
         ParamValue value = -1;
         return r(
             f.controller->lpVtbl->getParamValueByString(f.controller, kFrequency, text, &value));
       },
       r(kResultOk)},
      {"IEditController::normalizedParamToPlain",
       [](const Faces& f) {
         // The top of the normalized range is exactly 1000 Hz, and the next row goes back from
         // 1000 to exactly 1. Both are compared without a tolerance, so a conversion that is
         // slightly off at the end of the range fails.
         return f.controller->lpVtbl->normalizedParamToPlain(f.controller, kFrequency, 1.0);
       },
       1000},
      {"IEditController::plainParamToNormalized",
       [](const Faces& f) {
         return f.controller->lpVtbl->plainParamToNormalized(f.controller, kFrequency, 1000);
       },
       1},
      {"IEditController::getParamNormalized(unknown)",
       [](const Faces& f) { return f.controller->lpVtbl->getParamNormalized(f.controller, 99); },
       0},
      {"IEditController::setParamNormalized(frequency)",
       [](const Faces& f) {
         return r(f.controller->lpVtbl->setParamNormalized(f.controller, kFrequency, 0.5));
       },
       r(kResultOk)},
      {"IEditController::setParamNormalized(program)",
       [](const Faces& f) {
         return r(f.controller->lpVtbl->setParamNormalized(f.controller, kProgram, 1.0));
       },
       r(kResultOk)},
      {"IEditController::setParamNormalized(unknown)",
       [](const Faces& f) {
         // 99 is the id of neither parameter. Setting it is refused, while reading it, two rows up
         // from the frequency row, yields 0.
         return r(f.controller->lpVtbl->setParamNormalized(f.controller, 99, 0.5));
       },
       r(kResultFalse)},
      {"IEditController::setComponentHandler(null)",
       [](const Faces& f) {
         return r(f.controller->lpVtbl->setComponentHandler(f.controller, nullptr));
       },
       r(kResultOk)},
      {"IEditController::createView(\"editor\"), released at once",
       [](const Faces& f) {
         // The row returns 0 whether or not a view was made; what it tests is that making and
         // releasing one leaves the instance working in any state. The reference belongs to the
         // caller and is released here.
         IPlugView* view = f.controller->lpVtbl->createView(f.controller, "editor");
         if (view != nullptr) view->lpVtbl->release(view);
         return 0.0;
       },
       0},
      {"IEditController::createView(\"other\")",
       [](const Faces& f) {
         return f.controller->lpVtbl->createView(f.controller, "other") == nullptr ? 1.0 : 0.0;
       },
       1},
      // IUnitInfo
      {"IUnitInfo::queryInterface(IComponent)",
       [](const Faces& f) { return queryAndRelease(f.units, kIID_IComponent); }, r(kResultOk)},
      {"IUnitInfo::getUnitCount",
       [](const Faces& f) { return static_cast<double>(f.units->lpVtbl->getUnitCount(f.units)); },
       1},
      {"IUnitInfo::getUnitInfo(0)",
       [](const Faces& f) {
         UnitInfo info{};
         return r(f.units->lpVtbl->getUnitInfo(f.units, 0, &info));
       },
       r(kResultOk)},
      {"IUnitInfo::getUnitInfo(1)",
       [](const Faces& f) {
         // The module has one unit, so index 1 is out of range. The unit calls answer
         // kInvalidArgument for this, where the bus and parameter calls answer kResultFalse.
         UnitInfo info{};
         return r(f.units->lpVtbl->getUnitInfo(f.units, 1, &info));
       },
       r(kInvalidArgument)},
      {"IUnitInfo::getProgramListCount",
       [](const Faces& f) {
         return static_cast<double>(f.units->lpVtbl->getProgramListCount(f.units));
       },
       1},
      {"IUnitInfo::getProgramListInfo(0)",
       [](const Faces& f) {
         ProgramListInfo info{};
         return r(f.units->lpVtbl->getProgramListInfo(f.units, 0, &info));
       },
       r(kResultOk)},
      {"IUnitInfo::getProgramName(0, 2)",
       [](const Faces& f) {
         String128 name = {};
         return r(f.units->lpVtbl->getProgramName(f.units, 0, 2, name));
       },
       r(kResultOk)},
      {"IUnitInfo::getProgramName(5, 0)",
       [](const Faces& f) {
         // List 5 does not exist, as the list count is 1. Unlike an unknown unit, an unknown
         // program list gives kResultFalse.
         String128 name = {};
         return r(f.units->lpVtbl->getProgramName(f.units, 5, 0, name));
       },
       r(kResultFalse)},
      {"IUnitInfo::getProgramInfo",
       [](const Faces& f) {
         String128 value = {};
         return r(f.units->lpVtbl->getProgramInfo(f.units, 0, 0, "name", value));
       },
       r(kResultFalse)},
      {"IUnitInfo::hasProgramPitchNames",
       [](const Faces& f) { return r(f.units->lpVtbl->hasProgramPitchNames(f.units, 0, 0)); },
       r(kResultFalse)},
      {"IUnitInfo::getProgramPitchName",
       [](const Faces& f) {
         String128 name = {};
         return r(f.units->lpVtbl->getProgramPitchName(f.units, 0, 0, 60, name));
       },
       r(kResultFalse)},
      {"IUnitInfo::getSelectedUnit",
       [](const Faces& f) {
         return static_cast<double>(f.units->lpVtbl->getSelectedUnit(f.units));
       },
       0},
      {"IUnitInfo::selectUnit(0)",
       [](const Faces& f) { return r(f.units->lpVtbl->selectUnit(f.units, 0)); }, r(kResultOk)},
      {"IUnitInfo::selectUnit(3)",
       [](const Faces& f) { return r(f.units->lpVtbl->selectUnit(f.units, 3)); },
       r(kInvalidArgument)},
      {"IUnitInfo::getUnitByBus",
       [](const Faces& f) {
         UnitID unit = 0;
         return r(f.units->lpVtbl->getUnitByBus(f.units, kAudio, kInput, 0, 0, &unit));
       },
       r(kResultFalse)},
      {"IUnitInfo::setUnitProgramData",
       [](const Faces& f) {
         return r(f.units->lpVtbl->setUnitProgramData(f.units, 0, 0, nullptr));
       },
       r(kNotImplemented)},
  };
  return calls;
}

// Crosses every state with every call. Each pair gets an instance of its own, is brought to the
// state, makes its one call, and must then still run a full start, process, stop and terminate.
TEST_F(LifecycleTest, EveryCallOfEveryFaceInEveryStateAnswersAndLeavesTheInstanceWorking) {
  struct StateCase {
    const char* name;
    State state;
  };
  const StateCase states[] = {
      {"created, never initialized", State::kCreated},
      {"initialized", State::kInitialized},
      {"set up", State::kSetUp},
      {"active", State::kActive},
      {"processing", State::kProcessing},
      {"stopped and inactive", State::kStopped},
      {"terminated", State::kTerminated},
      {"initialized again after terminate", State::kReinitialized},
  };
  for (const StateCase& s : states) {
    for (const Call& call : everyCall()) {
      SCOPED_TRACE(std::string(s.name) + ": " + call.name);
      Faces faces = Faces::Create(factory(), kStereo);
      ASSERT_NE(faces.units, nullptr);
      reach(faces, s.state);
      // The special answer applies to kCreated alone. For activateBus on output 0 this picks
      // kResultFalse when created and kResultOk when terminated, although neither instance is
      // initialized at that moment.
      const double expected =
          s.state == State::kCreated && call.uninitialized ? *call.uninitialized : call.expected;
      // EXPECT and not ASSERT, so a wrong answer is reported and the check that the instance still
      // works runs as well.
      EXPECT_EQ(call.run(faces), expected);
      expectStillWorks(faces);
      // ReleaseAll reports the count left after the last release. Zero means that neither the call
      // nor the working check kept a reference; a call that forgot one would show here.
      EXPECT_EQ(faces.ReleaseAll(), 0u);
    }
  }
}

// ---- Orders of calls that checkers try ----

enum class Op { kInit, kTerm, kSetup, kActivate, kDeactivate, kStart, kStop, kBlock };

// One call of a sequence. Fields left out take their defaults, so {Op::kSetup, 0, 64} is a setup
// at the usual rate with a maximum of 64 frames, and {Op::kBlock, 300} is a block of 300 frames.
struct Step {
  Op op;
  double arg = 0;  // kSetup: sample rate (0 means 48000); kBlock: frames
  // Read by kSetup only. A block's size is not held to it, which lets a sequence send 300 frames
  // after announcing 64.
  int32 maxFrames = 256;
};

// What the module is expected to do with a block, from the calls so far: the processor's rate
// is the last one initialize or setupProcessing gave it; blocks advance the carrier only while
// processing is on, and reach the host's buffers only once a setup has mapped the buses.
struct LifecycleModel {
  // In force until the first initialize, for the sequence that processes before it.
  double rate = kRateBeforeInitialize;
  // Changed by setProcessing alone. Neither setActive nor terminate clears it, so a block sent
  // right after terminate is still expected to be modulated.
  bool processing = false;
  // Stays true once set: terminate and a second initialize do not undo the mapping of the buses.
  bool setUp = false;
  // Kept for the whole sequence. No step resets it, so stopping, deactivating or initializing
  // again must continue the sine where the last processed block ended.
  CarrierModel carrier;
};

// Plays each sequence on a new instance and on the model side by side. Every call must answer
// kResultOk, however unusual its place, and every block must come out as the model predicts,
// sample by sample.
TEST_F(LifecycleTest, OrdersOfCallsThatCheckersTryKeepTheCarrierExact) {
  struct Sequence {
    const char* name;
    std::vector<Step> steps;
  };
  // In "process before setupProcessing", for example, the first 64 frames must leave the output
  // untouched yet turn the carrier, so the block after setup starts at carrier frame 64 and not at
  // 0.
  const std::vector<Sequence> sequences = {
      {"the usual order",
       {{Op::kInit},
        {Op::kSetup},
        {Op::kActivate},
        {Op::kStart},
        {Op::kBlock, 128},
        {Op::kStop},
        {Op::kDeactivate},
        {Op::kTerm}}},
      {"process before setupProcessing",
       {{Op::kInit},
        {Op::kStart},
        {Op::kBlock, 64},
        {Op::kSetup},
        {Op::kActivate},
        {Op::kBlock, 64}}},
      {"process before initialize",
       {{Op::kStart},
        {Op::kBlock, 32},
        {Op::kInit},
        {Op::kSetup},
        {Op::kActivate},
        {Op::kBlock, 64}}},
      {"process while inactive and while not processing",
       {{Op::kInit},
        {Op::kSetup},
        {Op::kBlock, 64},
        {Op::kActivate},
        {Op::kBlock, 64},
        {Op::kStart},
        {Op::kBlock, 64}}},
      {"setActive twice each way",
       {{Op::kInit},
        {Op::kSetup},
        {Op::kActivate},
        {Op::kActivate},
        {Op::kStart},
        {Op::kBlock, 100},
        {Op::kStop},
        {Op::kDeactivate},
        {Op::kDeactivate},
        {Op::kActivate},
        {Op::kStart},
        {Op::kBlock, 100}}},
      {"setActive(false) without setActive(true)",
       {{Op::kInit},
        {Op::kDeactivate},
        {Op::kSetup},
        {Op::kActivate},
        {Op::kStart},
        {Op::kBlock, 64}}},
      {"setProcessing twice each way",
       {{Op::kInit},
        {Op::kSetup},
        {Op::kActivate},
        {Op::kStart},
        {Op::kStart},
        {Op::kBlock, 64},
        {Op::kStop},
        {Op::kStop},
        {Op::kBlock, 64},
        {Op::kStart},
        {Op::kBlock, 64}}},
      {"setProcessing before setActive",
       {{Op::kInit},
        {Op::kSetup},
        {Op::kStart},
        {Op::kBlock, 64},
        {Op::kActivate},
        {Op::kBlock, 64}}},
      {"terminate twice",
       {{Op::kInit},
        {Op::kSetup},
        {Op::kActivate},
        {Op::kStart},
        {Op::kBlock, 64},
        {Op::kStop},
        {Op::kDeactivate},
        {Op::kTerm},
        {Op::kTerm}}},
      {"calls after terminate",
       {{Op::kInit}, {Op::kTerm}, {Op::kSetup}, {Op::kActivate}, {Op::kStart}, {Op::kBlock, 64}}},
      {"terminate while processing",
       {{Op::kInit},
        {Op::kSetup},
        {Op::kActivate},
        {Op::kStart},
        {Op::kBlock, 64},
        {Op::kTerm},
        {Op::kBlock, 64}}},
      {"initialize after terminate, working again",
       {{Op::kInit},
        {Op::kSetup},
        {Op::kActivate},
        {Op::kStart},
        {Op::kBlock, 64},
        {Op::kStop},
        {Op::kDeactivate},
        {Op::kTerm},
        {Op::kInit},
        {Op::kSetup},
        {Op::kActivate},
        {Op::kStart},
        {Op::kBlock, 64}}},
      {"initialize twice",
       {{Op::kInit}, {Op::kInit}, {Op::kSetup}, {Op::kActivate}, {Op::kStart}, {Op::kBlock, 64}}},
      {"setupProcessing while processing, smaller maximum, then a block above it",
       {{Op::kInit},
        {Op::kSetup},
        {Op::kActivate},
        {Op::kStart},
        {Op::kBlock, 256},
        {Op::kSetup, 0, 64},
        {Op::kBlock, 300},
        {Op::kBlock, 1}}},
      {"setupProcessing at another rate while processing",
       {{Op::kInit},
        {Op::kSetup},
        {Op::kActivate},
        {Op::kStart},
        {Op::kBlock, 200},
        {Op::kSetup, 96000},
        {Op::kBlock, 200},
        {Op::kSetup, 22050},
        {Op::kBlock, 200}}},
      {"setupProcessing several times with setActive toggled between",
       {{Op::kInit},
        {Op::kSetup, 44100},
        {Op::kActivate},
        {Op::kDeactivate},
        {Op::kSetup, 96000},
        {Op::kActivate},
        {Op::kDeactivate},
        {Op::kSetup},
        {Op::kActivate},
        {Op::kStart},
        {Op::kBlock, 64}}},
      {"released while processing, without stop or terminate",
       {{Op::kInit}, {Op::kSetup}, {Op::kActivate}, {Op::kStart}, {Op::kBlock, 64}}},
  };
  for (const Sequence& sequence : sequences) {
    SCOPED_TRACE(sequence.name);
    Faces f = Faces::Create(factory(), kStereo);
    ASSERT_NE(f.units, nullptr);
    // Read once, before initialize. No step touches the parameter, so this frequency holds for the
    // whole sequence and only the rate changes how far the carrier turns per frame.
    const float hz = f.PlainFrequency(kDefaultFrequency);
    LifecycleModel model;
    int index = 0;
    for (const Step& step : sequence.steps) {
      SCOPED_TRACE("step " + std::to_string(index++));
      switch (step.op) {
        case Op::kInit:
          ASSERT_EQ(f.component->lpVtbl->initialize(f.component, nullptr), kResultOk);
          // initialize puts the rate back to the provisional one, also when an earlier setup had
          // chosen another.
          model.rate = kProvisionalRate;
          break;
        case Op::kTerm:
          // The model is left alone on purpose: terminate ends neither processing nor the setup.
          // In "terminate while processing" the second block must carry on at frame 64.
          ASSERT_EQ(f.component->lpVtbl->terminate(f.component), kResultOk);
          break;
        case Op::kSetup:
          // An argument of 0, the default, stands for the usual rate. The new rate counts from the
          // next block on, even if processing is already on.
          model.rate = step.arg > 0 ? step.arg : kProvisionalRate;
          ASSERT_EQ(f.Setup(model.rate, step.maxFrames), kResultOk);
          model.setUp = true;
          break;
        case Op::kActivate:
          // Nothing changes in the model, because being active does not decide what happens to a
          // block. In "setProcessing before setActive" the first block is modulated while the
          // component is still inactive.
          ASSERT_EQ(f.component->lpVtbl->setActive(f.component, true), kResultOk);
          break;
        case Op::kDeactivate:
          ASSERT_EQ(f.component->lpVtbl->setActive(f.component, false), kResultOk);
          break;
        case Op::kStart:
        case Op::kStop:
          ASSERT_EQ(f.processor->lpVtbl->setProcessing(f.processor, step.op == Op::kStart),
                    kResultOk);
          model.processing = step.op == Op::kStart;
          break;
        case Op::kBlock: {
          const int32 frames = static_cast<int32>(step.arg);
          GuardedBlock block({2}, {2}, frames);
          ASSERT_EQ(f.Process(block.Data()), kResultOk);
          EXPECT_EQ(block.Damage(), "");
          // Tuned before every block, since a setup or initialize may have changed the rate in
          // between. Going from 48000 to 96000 halves the carrier's turn per frame.
          model.carrier.Tune(hz, model.rate);
          // With processing off the block is accepted, the output stays as it was and the carrier
          // stands still. In "setProcessing twice each way" the blocks are 64 on, 64 off and 64
          // on, so the third starts at carrier frame 64, not 128.
          if (!model.processing) {
            EXPECT_EQ(CheckOutputs(block, Outcome::kUntouched, nullptr, frames), "");
          } else if (!model.setUp) {
            EXPECT_EQ(CheckOutputs(block, Outcome::kUntouched, nullptr, frames), "");
            model.carrier.Skip(frames);  // the carrier turns even without buses
          } else {
            // The carrier goes in by pointer, so it can move on by this block's frames and be
            // ready for the next one.
            EXPECT_EQ(CheckOutputs(block, Outcome::kModulated, &model.carrier, frames), "");
          }
          break;
        }
      }
    }
    // Must reach zero from wherever the sequence stopped. The last one ends while processing, so
    // release alone has to be enough to take the instance down.
    EXPECT_EQ(f.ReleaseAll(), 0u);
  }
}

// ---- Null pointers ----

TEST_F(LifecycleTest, NullPointersAreRefusedWithTheContractsAnswer) {
  struct Case {
    const char* name;
    std::function<tresult(const Faces&)> run;
    tresult expected;
  };
  // Not every null is an error. A null context, a null component handler and a null view name have
  // their normal answers, and getParamStringByValue answers kResultOk without a string to write
  // to. The other rows are refused, or get the answer the call gives whatever its arguments.
  const Case cases[] = {
      {"IComponent::initialize(null context)",
       [](const Faces& f) { return f.component->lpVtbl->initialize(f.component, nullptr); },
       kResultOk},
      {"IComponent::getRoutingInfo(null, null)",
       [](const Faces& f) {
         return f.component->lpVtbl->getRoutingInfo(f.component, nullptr, nullptr);
       },
       kNotImplemented},
      {"IComponent::setState(null)",
       [](const Faces& f) { return f.component->lpVtbl->setState(f.component, nullptr); },
       kResultFalse},
      {"IComponent::getState(null)",
       [](const Faces& f) { return f.component->lpVtbl->getState(f.component, nullptr); },
       kResultFalse},
      {"IAudioProcessor::setBusArrangements(null inputs, 1)",
       [](const Faces& f) {
         SpeakerArrangement out = SpeakerArr::kStereo;
         return f.processor->lpVtbl->setBusArrangements(f.processor, nullptr, 1, &out, 1);
       },
       kResultFalse},
      {"IAudioProcessor::setBusArrangements(null outputs, 1)",
       [](const Faces& f) {
         SpeakerArrangement in = SpeakerArr::kStereo;
         return f.processor->lpVtbl->setBusArrangements(f.processor, &in, 1, nullptr, 1);
       },
       kResultFalse},
      {"IAudioProcessor::setBusArrangements(negative count)",
       [](const Faces& f) {
         // Both pointers are good here, so the refusal can only come from the count of -1.
         SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
         return f.processor->lpVtbl->setBusArrangements(f.processor, &in, -1, &out, 1);
       },
       kResultFalse},
      {"IAudioProcessor::setBusArrangements(null, 0, null, 0)",
       [](const Faces& f) {
         // No null is followed with counts of 0, but a layout without buses does not match the
         // stereo input and output, so it is refused as well.
         return f.processor->lpVtbl->setBusArrangements(f.processor, nullptr, 0, nullptr, 0);
       },
       kResultFalse},
      {"IAudioProcessor::setupProcessing(null)",
       [](const Faces& f) { return f.processor->lpVtbl->setupProcessing(f.processor, nullptr); },
       kResultFalse},
      {"IAudioProcessor::process(null)",
       [](const Faces& f) { return f.processor->lpVtbl->process(f.processor, nullptr); },
       kResultFalse},
      {"IEditController::setComponentState(null)",
       [](const Faces& f) {
         return f.controller->lpVtbl->setComponentState(f.controller, nullptr);
       },
       kResultFalse},
      {"IEditController::setState(null)",
       [](const Faces& f) { return f.controller->lpVtbl->setState(f.controller, nullptr); },
       kResultFalse},
      {"IEditController::getState(null)",
       [](const Faces& f) { return f.controller->lpVtbl->getState(f.controller, nullptr); },
       kResultFalse},
      {"IEditController::getParamStringByValue(null string)",
       [](const Faces& f) {
         return f.controller->lpVtbl->getParamStringByValue(f.controller, kFrequency, 0.5, nullptr);
       },
       kResultOk},
      {"IEditController::getParamValueByString(null string)",
       [](const Faces& f) {
         // A refused call must leave the caller's value alone. If 0.25 has changed, the row
         // returns kInternalError instead and fails, even when the module's own answer was right.
         ParamValue value = 0.25;
         const tresult result =
             f.controller->lpVtbl->getParamValueByString(f.controller, kFrequency, nullptr, &value);
         return value == 0.25 ? result : kInternalError;
       },
       kResultFalse},
      {"IEditController::setComponentHandler(null)",
       [](const Faces& f) {
         return f.controller->lpVtbl->setComponentHandler(f.controller, nullptr);
       },
       kResultOk},
      {"IEditController::createView(null)",
       [](const Faces& f) {
         return f.controller->lpVtbl->createView(f.controller, nullptr) == nullptr ? kResultOk
                                                                                   : kResultFalse;
       },
       kResultOk},
      {"IUnitInfo::getUnitInfo(0, null)",
       [](const Faces& f) { return f.units->lpVtbl->getUnitInfo(f.units, 0, nullptr); },
       kInvalidArgument},
      {"IUnitInfo::getProgramListInfo(0, null)",
       [](const Faces& f) { return f.units->lpVtbl->getProgramListInfo(f.units, 0, nullptr); },
       kInvalidArgument},
      {"IUnitInfo::getProgramName(0, 0, null)",
       [](const Faces& f) { return f.units->lpVtbl->getProgramName(f.units, 0, 0, nullptr); },
       kInvalidArgument},
      {"IUnitInfo::getProgramInfo(null attribute, null value)",
       [](const Faces& f) {
         return f.units->lpVtbl->getProgramInfo(f.units, 0, 0, nullptr, nullptr);
       },
       kResultFalse},
      {"IUnitInfo::getProgramPitchName(null)",
       [](const Faces& f) {
         return f.units->lpVtbl->getProgramPitchName(f.units, 0, 0, 60, nullptr);
       },
       kResultFalse},
      {"IUnitInfo::getUnitByBus(null)",
       [](const Faces& f) {
         return f.units->lpVtbl->getUnitByBus(f.units, kAudio, kInput, 0, 0, nullptr);
       },
       kResultFalse},
      // Pointers the interface requires and the module still refuses rather than follows.
      {"IComponent::getBusInfo(null)",
       [](const Faces& f) {
         return f.component->lpVtbl->getBusInfo(f.component, kAudio, kInput, 0, nullptr);
       },
       kResultFalse},
      {"IAudioProcessor::getBusArrangement(null)",
       [](const Faces& f) {
         return f.processor->lpVtbl->getBusArrangement(f.processor, kInput, 0, nullptr);
       },
       kResultFalse},
      {"IEditController::getParameterInfo(null)",
       [](const Faces& f) {
         return f.controller->lpVtbl->getParameterInfo(f.controller, 0, nullptr);
       },
       kResultFalse},
      {"IEditController::getParamValueByString(null value)",
       [](const Faces& f) {
         // The text is a valid "10", so the missing value pointer is the only thing to refuse.
         String128 text = {'1', '0', 0};
         return f.controller->lpVtbl->getParamValueByString(f.controller, kFrequency, text,
                                                            nullptr);
       },
       kResultFalse},
  };
  // The two extremes: an instance that has had no call at all, and one with setup, buses and
  // processing in place.
  for (State state : {State::kCreated, State::kProcessing}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(state == State::kCreated ? "created: " : "processing: ") + c.name);
      Faces faces = Faces::Create(factory(), kStereo);
      ASSERT_NE(faces.units, nullptr);
      reach(faces, state);
      EXPECT_EQ(c.run(faces), c.expected);
      // A refused call must not move the parameter. This also holds before initialize, so the
      // default is present from creation on.
      EXPECT_EQ(faces.Normalized(kFrequency), kDefaultFrequency);
      expectStillWorks(faces);
      EXPECT_EQ(faces.ReleaseAll(), 0u);
    }
  }
}

// ---- State streams that misbehave ----

TEST_F(LifecycleTest, StateStreamsThatFailOrCarryGarbageChangeNothing) {
  // The normalized frequency 1.0 differs from the default, so the check after each load can tell
  // an applied record from an ignored one.
  const std::vector<uint8_t> good = RingState(1.0, 0);
  std::vector<uint8_t> badMagic = good;
  badMagic[0] = 'X';
  std::vector<uint8_t> version3 = good;
  version3[6] = 3;
  const std::vector<uint8_t> truncated(good.begin(), good.end() - 4);  // no custom marker
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    HostStream::Faults faults;
    tresult expected;
    // The normalized frequency after the load. A refused record must leave the default in place;
    // there is no partial load.
    double frequencyAfter;
  };
  // Success does not mean that the value was taken. A NaN in a sound record is skipped and still
  // gives kResultOk with the default kept, and 1.5 is clamped to 1.0 instead of being refused.
  const Case cases[] = {
      {"a good record", good, {}, kResultOk, 1.0},
      {"a stream without tell and seek (read in chunks)", good, {.failTell = true}, kResultOk, 1.0},
      {"a stream whose read fails", good, {.failRead = true}, kResultFalse, kDefaultFrequency},
      {"an empty stream", {}, {}, kResultFalse, kDefaultFrequency},
      {"a record without its custom marker", truncated, {}, kResultFalse, kDefaultFrequency},
      {"a foreign magic", badMagic, {}, kResultFalse, kDefaultFrequency},
      {"version 3", version3, {}, kResultFalse, kDefaultFrequency},
      {"a NaN frequency is skipped", RingState(std::nan(""), 0), {}, kResultOk, kDefaultFrequency},
      {"an out-of-range frequency is clamped", RingState(1.5, 0), {}, kResultOk, 1.0},
      {"random bytes", std::vector<uint8_t>(1000, 0xA5), {}, kResultFalse, kDefaultFrequency},
  };
  using Load = tresult (*)(const Faces&, IBStream*);
  // The three ways a host can hand over a state. All accept the same record and must give the same
  // answers. The lambdas capture nothing, so they convert to plain function pointers.
  const std::pair<const char*, Load> loads[] = {
      {"IComponent::setState",
       [](const Faces& f, IBStream* s) { return f.component->lpVtbl->setState(f.component, s); }},
      {"IEditController::setComponentState",
       [](const Faces& f, IBStream* s) {
         return f.controller->lpVtbl->setComponentState(f.controller, s);
       }},
      {"IEditController::setState",
       [](const Faces& f, IBStream* s) { return f.controller->lpVtbl->setState(f.controller, s); }},
  };
  for (const auto& [loadName, load] : loads) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(loadName) + ": " + c.name);
      // A new instance for every pair: after a good load the frequency would stay at 1.0, and a
      // later refused load could no longer be checked against the default.
      Faces faces = Faces::Create(factory(), kStereo);
      ASSERT_NE(faces.units, nullptr);
      // The load arrives in the middle of processing, as when a host restores a preset during
      // playback.
      reach(faces, State::kProcessing);
      HostStream stream(c.bytes, c.faults);
      EXPECT_EQ(load(faces, stream.face()), c.expected);
      // Read back through the same getter whichever face took the stream, so a state loaded into
      // the component must show in the controller too.
      EXPECT_EQ(faces.Normalized(kFrequency), c.frequencyAfter);
      faces.Stop();
      EXPECT_EQ(faces.ReleaseAll(), 0u);
    }
  }
}

TEST_F(LifecycleTest, SavingIntoAStreamThatFailsOrTakesLessIsRefused) {
  struct Case {
    const char* name;
    HostStream::Faults faults;
    tresult expected;
    // What the stream holds afterwards, also when the save is refused. Bytes written before the
    // failure are not taken back.
    size_t bytes;
  };
  // A complete record is 42 bytes. With a limit of 10 the first write is cut short and the save
  // gives up there, leaving 10 bytes; had it tried again with the rest, the stream would hold
  // more.
  const Case cases[] = {
      {"a good stream", {}, kResultOk, 42},
      {"a stream without tell and seek", {.failTell = true}, kResultOk, 42},
      {"a stream whose write fails", {.failWrite = true}, kResultFalse, 0},
      {"a stream that takes 10 bytes a write", {.writeLimit = 10}, kResultFalse, 10},
      {"a stream that takes nothing", {.writeLimit = 0}, kResultFalse, 0},
  };
  // One instance serves all the cases, because saving, even when it fails, must not change it. A
  // good save after it would otherwise depend on the order of the rows.
  Faces faces = Faces::Create(factory(), kStereo);
  ASSERT_NE(faces.units, nullptr);
  reach(faces, State::kProcessing);
  for (const Case& c : cases) {
    // Both faces write the same record, so the same length and answer are expected from each.
    for (bool controller : {false, true}) {
      SCOPED_TRACE(std::string(controller ? "IEditController: " : "IComponent: ") + c.name);
      HostStream stream({}, c.faults);
      EXPECT_EQ(saveInto(stream, faces, controller), c.expected);
      EXPECT_EQ(stream.bytes().size(), c.bytes);
    }
  }
  faces.Stop();
  EXPECT_EQ(faces.ReleaseAll(), 0u);
}

}  // namespace
}  // namespace orvane::host::faults
