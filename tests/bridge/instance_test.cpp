// Instances of the tests' own classes, registered in a test-only product and
// driven through the bridge's host objects in-process, so that every optional
// capability of the runtime and the fault guard of dispatch can be watched.
#include "bridge/instance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "bridge/component.h"
#include "bridge/component_wrapper.h"
#include "bridge/instance_table.h"
#include "bridge/memory_stream.h"
#include "recording_handler.h"
#include "runtime/bus/builder.h"
#include "runtime/param/builder.h"
#include "runtime/param/registry.h"
#include "runtime/plugin/base_processor.h"
#include "runtime/plugin/capabilities.h"
#include "runtime/plugin/class_registry.h"
#include "runtime/plugin/factory_programs.h"
#include "test_plugin.h"
#include "vst3/vst3.h"

namespace orvane::bridge {
namespace {

using ::testing::HasSubstr;
using namespace vst3;

// What the test processors saw, shared by all of them.
struct Journal {
  // One entry per reported call: the method name, a colon and the call's first integer, as in
  // "IComponent.setActive:1".
  std::vector<std::string> calls;
  int terminates = 0;
  int destroyed = 0;
  // Good for one call: Terminate clears it as it fails, so the next attempt succeeds.
  bool failNextTerminate = false;
  // The callback handed to the newest WatchingProcessor, kept here so that a test can fire it as
  // the plugin would.
  std::function<void()> latencyNotifier;
  std::vector<std::pair<uint32_t, double>> controllerChanges;
  std::function<void()> onTerminate;  // the test's look at the instance while it terminates
  int processFaults = 0;              // blocks whose ProcessAudio still throws
  int processed = 0;                  // ProcessAudio calls that returned
};
// Global because the processors are built from a class ID and the tests hold no pointer to them.
// SetUp replaces it, so results do not leak from one test to the next.
Journal journal;

// Observes host calls and implements the lifecycle capabilities.
class WatchingProcessor final : public plugin::BaseProcessor,
                                public plugin::HostCallObserver,
                                public plugin::TerminatingProcessor,
                                public plugin::ControllerParameterProcessor,
                                public plugin::LatencyChangeProcessor,
                                public plugin::ProcessingStateProcessor {
 public:
  WatchingProcessor() {
    // Add returns a set Error on failure. A constructor cannot return that, so the test binary
    // stops instead of running without the parameter.
    if (GetParameters()->Add(param::New(0, "Gain").Range(0, 10).Build())) std::abort();
  }
  ~WatchingProcessor() override { ++journal.destroyed; }
  void ProcessAudio(process::Context&) override {}
  int32_t GetLatencySamples() override { return latency; }
  void ObserveHostCall(const plugin::HostCall& call) override {
    journal.calls.push_back(std::string(call.Method) + ":" + std::to_string(call.Int[0]));
  }
  Error Terminate() override {
    // Counted before anything can fail, so terminates holds attempts and not successes. The hook
    // runs next, while the instance still exists, and the failure is decided last.
    ++journal.terminates;
    if (journal.onTerminate) journal.onTerminate();
    if (journal.failNextTerminate) {
      journal.failNextTerminate = false;
      return NewError("still busy");
    }
    return {};
  }
  void ControllerParameterChanged(uint32_t id, double value) override {
    journal.controllerChanges.emplace_back(id, value);
  }
  void SetLatencyChangeNotifier(std::function<void()> notify) override {
    journal.latencyNotifier = std::move(notify);
  }
  Error SetProcessing(bool) override { return {}; }
  int32_t latency = 0;
};

// Fails in every way a processor can: dispatch must contain it.
class FaultyProcessor final : public plugin::BaseProcessor {
 public:
  void ProcessAudio(process::Context&) override {}
  int32_t GetTailSamples() override { throw std::runtime_error("tail exploded"); }
  int32_t GetLatencySamples() override { throw std::out_of_range("index out of range [3]"); }
  Error SetActive(bool) override { throw std::logic_error("activation fault"); }
  // An int is no std::exception, so the guard has no text to log and writes "unknown exception".
  Error Initialize(double, int32_t) override { throw 7; }
};

// Offers factory programs whose default lies past the end of the list.
class BrokenProgramsProcessor final : public plugin::BaseProcessor,
                                      public plugin::FactoryProgramProvider {
 public:
  void ProcessAudio(process::Context&) override {}
  void ApplyFactoryProgram(int32_t) override {}
  plugin::FactoryProgramList FactoryPrograms() override {
    // One name leaves 0 as the only index, so a default of 1 points just past the end.
    return {.ID = 0, .Name = "Broken", .ParameterID = 5, .Names = {"One"}, .DefaultIndex = 1};
  }
};

// Maps MIDI controller 7, aftertouch (128) and pitch bend (129) of its event input bus to its
// parameter 3.
class MappingProcessor final : public plugin::BaseProcessor, public plugin::MIDIControllerMapper {
 public:
  // The base class gets a bus layout with an event input, since the mapping is asked for by event
  // bus. The bus has 16 channels, so channels 0 to 15 exist.
  MappingProcessor()
      : BaseProcessor(std::make_shared<bus::Configuration>(bus::NewBuilder()
                                                               .WithAudioInput("In", 2)
                                                               .WithAudioOutput("Out", 2)
                                                               .WithEventInput("MIDI", 16)
                                                               .MustBuild())) {
    if (GetParameters()->Add(param::New(3, "Cutoff").Build())) std::abort();
  }
  void ProcessAudio(process::Context&) override {}
  plugin::MIDIControllerTarget MIDIControllerAssignment(int32_t, int16_t,
                                                        int16_t controller) override {
    // Bus and channel are not looked at, so a refusal for bus 1 or channel 16 has to come from the
    // bridge.
    if (controller == 7 || controller == 128 || controller == 129) return {3, true};
    // Controllers 8 and 9 claim to be mapped but name no usable parameter: the first gives
    // kNoParamId, the second ID 99, which was not added. The bridge must turn both down.
    if (controller == 8) return {kNoParamId, true};
    if (controller == 9) return {99, true};
    return {};
  }
};

// Its latency is its parameter "Delay" in samples, so that a state load can change it.
class StateLatencyProcessor final : public plugin::BaseProcessor,
                                    public plugin::LatencyChangeProcessor {
 public:
  StateLatencyProcessor() {
    if (GetParameters()->Add(param::New(0, "Delay").Range(0, 64).Build())) std::abort();
  }
  void ProcessAudio(process::Context&) override {}
  int32_t GetLatencySamples() override {
    // The cast drops the fraction, so 0.5 is added first to round to the nearest sample: 31.9
    // becomes 32.4 and then 32.
    return static_cast<int32_t>(GetParameters()->Get(0)->GetPlain() + 0.5);
  }
  // The notifier is dropped, so a restart after a state load cannot come from the processor; the
  // bridge has to see the new latency itself.
  void SetLatencyChangeNotifier(std::function<void()>) override {}
};

// Throws from ProcessAudio while journal.processFaults is positive.
class ThrowingProcessor final : public plugin::BaseProcessor {
 public:
  void ProcessAudio(process::Context&) override {
    if (journal.processFaults > 0) {
      // Goes down before the throw, so with a count of 1 the first block fails and the next one
      // returns.
      --journal.processFaults;
      throw std::runtime_error("carrier exploded");
    }
    ++journal.processed;
  }
};

using testsupport::TestPlugin;

std::string uidOf(const char* id) {
  const plugin::ClassUID uid = plugin::generateDeterministicUID(id);
  // The size is passed because the ID is raw bytes and may contain a zero, where a plain C string
  // would end. The string owns its copy, so data() on the returned temporary stays valid until the
  // end of the calling statement.
  return std::string(reinterpret_cast<const char*>(uid.data()), uid.size());
}

class BridgeInstanceTest : public ::testing::Test {
 protected:
  // Registration outlasts a single test, so it is done once for the suite; the tests then refer to
  // the classes by their ID text. RegisterClasses answers with an Error, and an empty one is
  // success.
  static void SetUpTestSuite() {
    const std::vector<std::shared_ptr<const plugin::Plugin>> classes = {
        std::make_shared<TestPlugin<WatchingProcessor>>("test.watching"),
        std::make_shared<TestPlugin<FaultyProcessor>>("test.faulty"),
        std::make_shared<TestPlugin<BrokenProgramsProcessor>>("test.broken-programs"),
        std::make_shared<TestPlugin<MappingProcessor>>("test.mapping"),
        std::make_shared<TestPlugin<StateLatencyProcessor>>("test.state-latency"),
        std::make_shared<TestPlugin<ThrowingProcessor>>("test.throwing"),
    };
    ASSERT_FALSE(plugin::RegisterClasses(classes));
  }
  // Also drops the callbacks left by the previous test, which may refer to its locals or to an
  // ended instance.
  void SetUp() override { journal = Journal{}; }

  // Creates an instance as a host does and returns the object behind the face it got.
  // createInstance gives a pointer to the face for iid, which lies inside Component, so the face's
  // offset is taken off again. The caller owns one reference and must end it with
  // componentRelease; a refused creation gives null.
  Component* create(const char* id, const Tuid& iid = kIID_IComponent) {
    void* obj = nullptr;
    if (createInstance(uidOf(id).data(), iid.data(), &obj) != kResultOk) return nullptr;
    return reinterpret_cast<Component*>(static_cast<char*>(obj) - faceOffset(iid));
  }
  // Only the processor and controller faces are told apart. Another iid counts as offset 0, which
  // is right for IComponent, so a face with a field of its own needs a line here before create can
  // be used with it.
  static size_t faceOffset(const Tuid& iid) {
    if (IidEqual(iid.data(), kIID_IAudioProcessor)) return offsetof(Component, audioProcessor);
    if (IidEqual(iid.data(), kIID_IEditController)) return offsetof(Component, editController);
    return 0;
  }
  // The IComponent face is the start of the object, so one address serves for both; the two
  // helpers below must take the address of their field.
  static IComponent* component(Component* object) { return reinterpret_cast<IComponent*>(object); }
  static IAudioProcessor* processor(Component* object) {
    return reinterpret_cast<IAudioProcessor*>(&object->audioProcessor);
  }
  static IEditController* controller(Component* object) {
    return reinterpret_cast<IEditController*>(&object->editController);
  }
};

TEST_F(BridgeInstanceTest, HandlesCountUpAndAreNeverGivenOutAgain) {
  Component* first = create("test.watching");
  Component* second = create("test.watching");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Copied out now, because the object is gone after the release that returns 0.
  const InstanceHandle firstHandle = first->componentHandle;
  EXPECT_EQ(second->componentHandle, firstHandle + 1);
  EXPECT_EQ(componentRelease(first), 0u);
  EXPECT_EQ(findComponent(firstHandle), nullptr);
  Component* third = create("test.watching");
  // The freed handle is skipped: with first at n and second at n + 1, the third gets n + 2.
  EXPECT_EQ(third->componentHandle, firstHandle + 2);
  componentRelease(second);
  componentRelease(third);
  // The test itself terminated none of the instances, so the count of three comes from their final
  // releases.
  EXPECT_EQ(journal.terminates, 3);
  EXPECT_EQ(journal.destroyed, 3);
}

TEST_F(BridgeInstanceTest, AnUnofferedInterfaceEndsTheInstanceBeforeCreateInstanceReturns) {
  // A non-null start value shows that a refusal writes null and does not just leave the pointer
  // alone.
  void* obj = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(createInstance(uidOf("test.watching").data(), kIID_IPlugView.data(), &obj),
            kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // The instance was already built when the interface was refused, so createInstance has to end it
  // itself; the caller got nothing it could release.
  EXPECT_EQ(journal.terminates, 1);
  EXPECT_EQ(journal.destroyed, 1);
  // A processor without factory programs offers no unit face either.
  EXPECT_EQ(createInstance(uidOf("test.watching").data(), kIID_IUnitInfo.data(), &obj),
            kNoInterface);
}

TEST_F(BridgeInstanceTest, ReportsHostCallsToAnObservingProcessor) {
  Component* object = create("test.watching");
  ASSERT_NE(object, nullptr);
  IComponent* face = component(object);
  IEditController* edit = controller(object);
  face->lpVtbl->initialize(face, nullptr);
  face->lpVtbl->setActive(face, 1);
  edit->lpVtbl->setComponentHandler(edit, nullptr);
  edit->lpVtbl->getParamNormalized(edit, 0);
  // The list must match in content and order, so a change in what the bridge reports for these
  // four calls shows up here. A call without an integer argument is written with 0.
  EXPECT_THAT(journal.calls,
              ::testing::ElementsAre("IComponent.initialize:0", "IComponent.setActive:1",
                                     "IEditController.setComponentHandler:0",
                                     "IEditController.getParamNormalized:0"));
  EXPECT_EQ(edit->lpVtbl->setParamNormalized(edit, 0, 0.25), kResultOk);
  // The processor gets the normalized value: 0.25 arrives as it was sent, not as 2.5 on the
  // parameter's range of 0 to 10.
  EXPECT_EQ(journal.controllerChanges, (std::vector<std::pair<uint32_t, double>>{{0, 0.25}}));
  componentRelease(object);
}

TEST_F(BridgeInstanceTest, TerminateIsRetriedUntilItSucceedsAndFailuresAreLoggedOnRelease) {
  Component* object = create("test.watching");
  IComponent* face = component(object);
  journal.failNextTerminate = true;
  // This call fails and clears the flag, the second succeeds, and the third answers kResultOk
  // without reaching the processor, which makes two attempts in all.
  EXPECT_EQ(face->lpVtbl->terminate(face), kResultFalse);
  EXPECT_EQ(face->lpVtbl->terminate(face), kResultOk);
  EXPECT_EQ(face->lpVtbl->terminate(face), kResultOk);
  EXPECT_EQ(journal.terminates, 2) << "a successful terminate is not repeated";
  componentRelease(object);

  object = create("test.watching");
  journal.failNextTerminate = true;
  // The final release returns a reference count and no status, so a failed terminate can only be
  // seen on stderr.
  testing::internal::CaptureStderr();
  componentRelease(object);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "orvane: terminate component on final release: still busy\n");
  EXPECT_EQ(journal.destroyed, 2) << "the instance is gone anyway";
}

TEST_F(BridgeInstanceTest, LatencyChangesReachTheHostThroughItsHandler) {
  Component* object = create("test.watching");
  IEditController* edit = controller(object);
  testsupport::RecordingHandler a = testsupport::MakeRecordingHandler();
  testsupport::RecordingHandler b = testsupport::MakeRecordingHandler();
  ASSERT_TRUE(journal.latencyNotifier);
  journal.latencyNotifier();  // no handler yet: dropped
  EXPECT_EQ(edit->lpVtbl->setComponentHandler(edit, &a.face), kResultOk);
  // One reference belongs to the test and one to the bridge, which keeps the handler after the
  // call.
  EXPECT_EQ(a.refs, 2);
  journal.latencyNotifier();
  EXPECT_THAT(a.calls, ::testing::ElementsAre("restart 8"));
  EXPECT_EQ(edit->lpVtbl->setComponentHandler(edit, &b.face), kResultOk);
  EXPECT_EQ(a.refs, 1) << "the replaced handler is released once";
  EXPECT_EQ(b.refs, 2);
  auto* wrapper = findComponent(object->componentHandle);
  EXPECT_EQ(wrapper->markEditorDirty().Message(), "not implemented")
      << "a handler without IComponentHandler2";
  componentRelease(object);
  EXPECT_EQ(b.refs, 1) << "the instance's end releases the handler";
}

TEST_F(BridgeInstanceTest, FaultsInsideDispatchAreLoggedAndAnsweredByTheGuard) {
  Component* object = create("test.faulty");
  ASSERT_NE(object, nullptr);
  IComponent* face = component(object);
  IAudioProcessor* audio = processor(object);
  testing::internal::CaptureStderr();
  EXPECT_EQ(face->lpVtbl->initialize(face, nullptr), kResultOk) << "plain guard: kResultOk";
  // Both value calls still held 0 when their processor methods threw, and that is what the host
  // receives.
  EXPECT_EQ(audio->lpVtbl->getTailSamples(audio), 0u);
  EXPECT_EQ(audio->lpVtbl->getLatencySamples(audio), 0u);
  EXPECT_EQ(face->lpVtbl->setActive(face, 1), kResultFalse) << "result guard: kResultFalse";
  // Reading the capture ends it, so whatever the release writes is not part of this log.
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr("orvane: panic in ComponentInitialize: unknown exception\n"));
  EXPECT_THAT(log, HasSubstr("orvane: panic in AudioGetTailSamples: tail exploded\n"));
  EXPECT_THAT(log, HasSubstr("orvane: panic in AudioGetLatencySamples: index out of range [3]\n"));
  EXPECT_THAT(log, HasSubstr("orvane: panic in ComponentSetActive: activation fault\n"));
  componentRelease(object);
}

TEST_F(BridgeInstanceTest, InvalidFactoryProgramsRefuseTheInstance) {
  void* obj = reinterpret_cast<void*>(0x1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(createInstance(uidOf("test.broken-programs").data(), kIID_IComponent.data(), &obj),
            kNoInterface);
  // Compared as a whole and not by substring: the refusal must log this one line and nothing else.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "orvane: invalid factory program list: invalid argument\n");
  EXPECT_EQ(obj, nullptr);
}

TEST_F(BridgeInstanceTest, MapsMIDIControllersOfEventInputBuses) {
  Component* object = create("test.mapping");
  ASSERT_NE(object, nullptr);
  void* face = nullptr;
  // The query adds a reference of its own, which is given back through the face before the
  // object's last one is released.
  ASSERT_EQ(componentQueryInterface(object, kIID_IMidiMapping.data(), &face), kResultOk);
  auto* mapping = static_cast<IMidiMapping*>(face);
  struct Case {
    const char* name;
    int32 bus;
    int16 channel;
    int16 controller;
    tresult want;
  };
  // The edges of the accepted ranges are channels 0 to 15, controllers 0 to 129 and bus 0 alone.
  // Channel 16, controller 130 and bus 1 are the first values past the end, and -1 tests the other
  // side.
  const Case cases[] = {
      {"mapped", 0, 0, 7, kResultOk},
      {"channel 15", 0, 15, 7, kResultOk},
      {"channel 16", 0, 16, 7, kResultFalse},
      {"negative channel", 0, -1, 7, kResultFalse},
      {"aftertouch", 0, 0, 128, kResultOk},
      {"pitch bend", 0, 0, 129, kResultOk},
      {"controller 130", 0, 0, 130, kResultFalse},
      {"negative controller", 0, 0, -1, kResultFalse},
      {"bus past the event inputs", 1, 0, 7, kResultFalse},
      {"negative bus", -1, 0, 7, kResultFalse},
      {"not mapped", 0, 0, 1, kResultFalse},
      {"mapped to kNoParamId", 0, 0, 8, kResultFalse},
      {"mapped to an unknown parameter", 0, 0, 9, kResultFalse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Differs from 3, so the check below passes only if the call wrote the ID.
    ParamID id = 12345;
    EXPECT_EQ(
        mapping->lpVtbl->getMidiControllerAssignment(mapping, c.bus, c.channel, c.controller, &id),
        c.want);
    if (c.want == kResultOk) {
      EXPECT_EQ(id, 3u);
    }
  }
  // The same bus, channel and controller were accepted above, so the null pointer alone causes
  // this answer.
  EXPECT_EQ(mapping->lpVtbl->getMidiControllerAssignment(mapping, 0, 0, 7, nullptr),
            kInvalidArgument);
  mapping->lpVtbl->release(mapping);
  componentRelease(object);
}

TEST_F(BridgeInstanceTest, TheHandlerIsReleasedOnlyAfterTerminate) {
  // Terminated by the host and then released, or ended by the final release alone.
  for (const bool hostTerminates : {true, false}) {
    SCOPED_TRACE(hostTerminates ? "host terminates" : "final release terminates");
    // The hook from the first round refers to that round's locals, which no longer exist, so it is
    // dropped before a new instance is made.
    journal = Journal{};
    Component* object = create("test.watching");
    IComponent* face = component(object);
    IEditController* edit = controller(object);
    testsupport::RecordingHandler handler = testsupport::MakeRecordingHandler();
    ASSERT_EQ(edit->lpVtbl->setComponentHandler(edit, &handler.face), kResultOk);
    std::vector<int> refsWhileTerminating;
    // Reads the count at the moment the processor terminates: 2 means the bridge still holds the
    // handler, 1 that it let go too early.
    journal.onTerminate = [&] { refsWhileTerminating.push_back(handler.refs); };
    ASSERT_EQ(face->lpVtbl->initialize(face, nullptr), kResultOk);
    if (hostTerminates) {
      EXPECT_EQ(face->lpVtbl->terminate(face), kResultOk);
      EXPECT_EQ(handler.refs, 2) << "the host's terminate keeps the handler";
    }
    componentRelease(object);
    // Without this, a Terminate that did not run would leave the loop below with nothing to check,
    // and the test would pass.
    ASSERT_FALSE(refsWhileTerminating.empty());
    for (int refs : refsWhileTerminating) EXPECT_EQ(refs, 2) << "held while terminating";
    EXPECT_EQ(handler.refs, 1) << "released after the instance ended";
  }
}

TEST_F(BridgeInstanceTest, AStateLoadThatChangesTheLatencyRestartsTheComponent) {
  Component* object = create("test.state-latency");
  IComponent* face = component(object);
  IEditController* edit = controller(object);
  testsupport::RecordingHandler handler = testsupport::MakeRecordingHandler();
  ASSERT_EQ(edit->lpVtbl->setComponentHandler(edit, &handler.face), kResultOk);
  // A state with a delay of 32 samples, saved while the parameter held it.
  ASSERT_EQ(edit->lpVtbl->setParamNormalized(edit, 0, 0.5), kResultOk);
  MemoryStream* saved = memStreamNew(1);
  ASSERT_EQ(face->lpVtbl->getState(face, &saved->face), kResultOk);
  // Puts the delay back to 0, since loading 32 over 32 would be no change. The saved 0.5 on the
  // range 0 to 64 gives those 32 samples.
  ASSERT_EQ(edit->lpVtbl->setParamNormalized(edit, 0, 0), kResultOk);
  IAudioProcessor* audio = processor(object);
  ASSERT_EQ(audio->lpVtbl->getLatencySamples(audio), 0u);
  handler.calls.clear();
  struct Step {
    const char* name;
    std::vector<std::string> calls;
  };
  // The first load changes the latency from 0 to 32; loading the same state again does not.
  for (const Step& step : {Step{"changed", {"restart 8"}}, Step{"unchanged", {}}}) {
    SCOPED_TRACE(step.name);
    handler.calls.clear();
    // Saving and loading move the stream's position, so it goes back to the start before each
    // load.
    ASSERT_EQ(saved->face.lpVtbl->seek(&saved->face, 0, IBStream::kIBSeekSet, nullptr), kResultOk);
    EXPECT_EQ(face->lpVtbl->setState(face, &saved->face), kResultOk);
    EXPECT_EQ(audio->lpVtbl->getLatencySamples(audio), 32u);
    EXPECT_EQ(handler.calls, step.calls);
  }
  saved->face.lpVtbl->release(&saved->face);
  componentRelease(object);
}

TEST_F(BridgeInstanceTest, AFaultInsideProcessIsLoggedAnsweredAndSurvived) {
  Component* object = create("test.throwing");
  IComponent* face = component(object);
  IAudioProcessor* audio = processor(object);
  ASSERT_EQ(face->lpVtbl->initialize(face, nullptr), kResultOk);
  // The calls keep the order a host uses: initialize, set up, activate, start, then blocks. The
  // end of the test stops and deactivates in reverse.
  ProcessSetup setup{kRealtime, kSample32, 64, 48000};
  ASSERT_EQ(audio->lpVtbl->setupProcessing(audio, &setup), kResultOk);
  ASSERT_EQ(face->lpVtbl->setActive(face, 1), kResultOk);
  ASSERT_EQ(audio->lpVtbl->setProcessing(audio, 1), kResultOk);
  // No buses or buffers are attached, because ThrowingProcessor does not touch its context; only
  // the mode, the sample size and the length are filled in.
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = 64;
  journal.processFaults = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(audio->lpVtbl->process(audio, &data), kResultOk) << "the guard's answer";
  // Taken before the next blocks run, so the log covers the faulty block alone.
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, ::testing::StartsWith("orvane: panic in AudioProcess: carrier exploded\n"));
  // The next blocks run as before.
  for (int block = 0; block < 3; ++block) {
    EXPECT_EQ(audio->lpVtbl->process(audio, &data), kResultOk);
  }
  // The faulty block threw before it could be counted, so 3 means that the three later blocks all
  // reached the processor.
  EXPECT_EQ(journal.processed, 3);
  EXPECT_EQ(audio->lpVtbl->setProcessing(audio, 0), kResultOk);
  EXPECT_EQ(face->lpVtbl->setActive(face, 0), kResultOk);
  componentRelease(object);
}

TEST_F(BridgeInstanceTest, CallsOnAReleasedHandleFindNothing) {
  Component* object = create("test.watching");
  // Handles are not reused, so this number stays without an instance after the release.
  const InstanceHandle handle = object->componentHandle;
  componentRelease(object);
  // A stale host object with that handle: every call answers as "no instance".
  Component* live = createComponent(handle);
  IComponent* face = component(live);
  IEditController* edit = controller(live);
  EXPECT_EQ(face->lpVtbl->initialize(face, nullptr), kResultFalse);
  EXPECT_EQ(face->lpVtbl->getBusCount(face, kAudio, kInput), 0);
  // With no instance to ask, the conversion gives its input back, the getter below answers 0, and
  // setParamNormalized reports kResultFalse.
  EXPECT_EQ(edit->lpVtbl->normalizedParamToPlain(edit, 0, 0.3), 0.3);
  EXPECT_EQ(edit->lpVtbl->getParamNormalized(edit, 0), 0.0);
  EXPECT_EQ(edit->lpVtbl->setParamNormalized(edit, 0, 0.3), kResultFalse);
  delete live;  // never registered, so it is freed by hand
}

}  // namespace
}  // namespace orvane::bridge
