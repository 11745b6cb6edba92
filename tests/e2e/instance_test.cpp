// Instances through the built bundle, driven exactly as a host drives them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "module.h"
#include "vst3/vst3.h"

namespace orvane::host {
namespace {

using namespace vst3;

// Class ids as 32 hex digits, which ParseHexID turns into the bytes createInstance takes. The
// creation test walks all four; the RingModulatorInstance fixture works on kStereo alone.
constexpr const char* kMono = "98B73B3D2A394A928FE5B2D93B61FAD8";
constexpr const char* kStereo = "4D4BAC7C727342839CD087E82BED220B";
constexpr const char* kQuad = "E2D4C8BB9474429B96C32A4E41410604";
constexpr const char* kMono2009 = "9750C06952F543679BDFC4F7BB8D4B08";

// Narrows each 16-bit unit to one char, so the result is right for ASCII text only. It stops at
// the first zero or after 128 units, so a String128 without a terminator is not read past its end.
std::string utf8(const char16* text) {
  std::string out;
  for (size_t i = 0; i < 128 && text[i] != 0; ++i) out += static_cast<char>(text[i]);
  return out;
}

// Copies at most 127 units, which leaves index 127 for the terminator when the text is too long.
// Units after the terminator keep their old content, so the field may be uninitialised beforehand.
void setUTF16(String128 field, std::string_view text) {
  size_t i = 0;
  for (; i < text.size() && i < 127; ++i) field[i] = static_cast<char16>(text[i]);
  field[i] = 0;
}

// Each test gets its own fixture object and so its own Module::Load. The module is a member and is
// destroyed after TearDown, so references to instances have to be given back by then, while the
// library's code can still be called.
class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto [loaded, err] = Module::Load(ORVANE_BUNDLE_DIR);
    ASSERT_FALSE(err) << err.Message();
    module = std::move(loaded);
    factory = module->factory();
  }

  // An instance of `cidHex` asked for `iid`; null when the factory refuses.
  void* create(const char* cidHex, const Tuid& iid, tresult* result = nullptr) {
    // A fatal ASSERT needs a function returning void, so a bad id is only recorded here and the
    // call goes on.
    auto [cid, err] = ParseHexID(cidHex);
    EXPECT_FALSE(err);
    // The non-null start value makes a refusal visible: create returns null only if the factory
    // itself cleared the pointer, since an untouched one would come back as 0x1.
    void* obj = reinterpret_cast<void*>(0x1);
    const tresult r = factory->lpVtbl->createInstance(factory, cid.data(), iid.data(), &obj);
    if (result) *result = r;
    return obj;
  }

  // Works on any face because each one's function table begins with the FUnknown entries. A face
  // returned here carries a reference of its own, which the caller must release; a refusal gives
  // null.
  template <class Face>
  static Face* query(void* object, const Tuid& iid) {
    auto* unknown = static_cast<FUnknown*>(object);
    void* face = nullptr;
    if (unknown->lpVtbl->queryInterface(unknown, iid.data(), &face) != kResultOk) return nullptr;
    return static_cast<Face*>(face);
  }

  // Returns the count left after the release, which the tests compare with the references they
  // still hold. At 0 the object is gone and the pointer must not be used again.
  static uint32 release(void* object) {
    auto* unknown = static_cast<FUnknown*>(object);
    return unknown->lpVtbl->release(unknown);
  }

  std::unique_ptr<Module> module;
  // Borrowed from the module and usable only while the module lives; the fixture does not release
  // it.
  IPluginFactory* factory = nullptr;
};

TEST_F(InstanceTest, EveryClassCanBeCreatedThroughEveryFace) {
  struct Face {
    const char* name;
    const Tuid& iid;
  };
  const Face faces[] = {{"FUnknown", kIID_FUnknown},
                        {"IPluginBase", kIID_IPluginBase},
                        {"IComponent", kIID_IComponent},
                        {"IAudioProcessor", kIID_IAudioProcessor},
                        {"IEditController", kIID_IEditController},
                        {"IUnitInfo", kIID_IUnitInfo}};
  for (const char* cid : {kMono, kStereo, kQuad, kMono2009}) {
    for (const Face& face : faces) {
      SCOPED_TRACE(std::string(cid) + " " + face.name);
      // Starts as an error so that the kResultOk checked below must come from the factory.
      tresult result = kInternalError;
      void* object = create(cid, face.iid, &result);
      ASSERT_EQ(result, kResultOk);
      ASSERT_NE(object, nullptr);
      // The face answers for its own interface, and the host holds the only reference.
      void* same = nullptr;
      auto* unknown = static_cast<FUnknown*>(object);
      // The query takes a second reference, so the count goes from 1 to 2. The two releases below
      // must then report 1 and 0, which shows that creation handed out exactly one.
      ASSERT_EQ(unknown->lpVtbl->queryInterface(unknown, face.iid.data(), &same), kResultOk);
      EXPECT_EQ(same, object);
      EXPECT_EQ(release(same), 1u);
      EXPECT_EQ(release(object), 0u);
    }
  }
}

TEST_F(InstanceTest, RefusedRequestsLeaveNothingBehind) {
  tresult result = kResultOk;
  EXPECT_EQ(create("00000000000000000000000000000000", kIID_IComponent, &result), nullptr);
  // An unknown class and a known class without the requested face give the same code,
  // kNoInterface; null arguments are told apart from both by kInvalidArgument.
  EXPECT_EQ(result, kNoInterface);
  // A class the module has, asked for a face the instance does not offer.
  for (const Tuid* iid : {&kIID_IPlugView, &kIID_IMidiMapping, &kIID_IPluginFactory}) {
    EXPECT_EQ(create(kMono, *iid, &result), nullptr);
    EXPECT_EQ(result, kNoInterface);
  }
  auto [cid, err] = ParseHexID(kMono);
  void* obj = reinterpret_cast<void*>(0x1);
  // The pointer is preset again because this call bypasses create. Even with a null class id the
  // factory has to clear it before returning the error.
  EXPECT_EQ(factory->lpVtbl->createInstance(factory, nullptr, kIID_IComponent.data(), &obj),
            kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(factory->lpVtbl->createInstance(factory, cid.data(), nullptr, &obj), kInvalidArgument);
  EXPECT_EQ(factory->lpVtbl->createInstance(factory, cid.data(), kIID_IComponent.data(), nullptr),
            kInvalidArgument);
}

TEST_F(InstanceTest, AllFacesShareOneReferenceCount) {
  auto* component = static_cast<IComponent*>(create(kStereo, kIID_IComponent));
  ASSERT_NE(component, nullptr);
  auto* processor = query<IAudioProcessor>(component, kIID_IAudioProcessor);
  auto* controller = query<IEditController>(component, kIID_IEditController);
  auto* units = query<IUnitInfo>(controller, kIID_IUnitInfo);
  ASSERT_NE(processor, nullptr);
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(units, nullptr);
  // The refused query must not add a reference, or the counts that follow would be one too high.
  EXPECT_EQ(query<IMidiMapping>(component, kIID_IMidiMapping), nullptr);
  // Each face leads back to the same object.
  EXPECT_EQ(query<IComponent>(units, kIID_IComponent), component);
  // Creation and the three queries make 4 references, and the query for IComponent just above
  // makes 5, so this release leaves 4.
  EXPECT_EQ(release(component), 4u);

  EXPECT_EQ(controller->lpVtbl->addRef(controller), 5u);
  EXPECT_EQ(processor->lpVtbl->release(processor), 4u);
  EXPECT_EQ(units->lpVtbl->release(units), 3u);
  // The processor face was acquired once but is released twice, while the controller face was
  // acquired twice and is released once. That is valid only because the count belongs to the
  // object: five references taken, five given back, in whatever order and through whatever face.
  EXPECT_EQ(processor->lpVtbl->release(processor), 2u);
  EXPECT_EQ(controller->lpVtbl->release(controller), 1u);
  EXPECT_EQ(component->lpVtbl->release(component), 0u);
}

// Holds one initialised stereo instance through three faces, which makes three references. A test
// that queries a further face must release it itself, because TearDown gives back just these
// three.
class RingModulatorInstance : public InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    component = static_cast<IComponent*>(create(kStereo, kIID_IComponent));
    ASSERT_NE(component, nullptr);
    processor = query<IAudioProcessor>(component, kIID_IAudioProcessor);
    controller = query<IEditController>(component, kIID_IEditController);
    ASSERT_EQ(component->lpVtbl->initialize(component, nullptr), kResultOk);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so the instance may not exist.
    if (component == nullptr) return;
    // terminate comes before the releases because it needs a live object. The final count of 0
    // also catches a reference that the test body forgot to give back.
    EXPECT_EQ(component->lpVtbl->terminate(component), kResultOk);
    release(processor);
    release(controller);
    EXPECT_EQ(release(component), 0u);
  }

  // The string starts zeroed, so a refused call that writes nothing yields an empty text instead
  // of stack garbage, along with the recorded failure.
  std::string text(ParamID id, double value) {
    String128 string = {};
    EXPECT_EQ(controller->lpVtbl->getParamStringByValue(controller, id, value, string), kResultOk);
    return utf8(string);
  }

  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;
};

TEST_F(RingModulatorInstance, AnswersTheComponentQueries) {
  char classID[16];
  // Component and controller are faces of one object, so there is no separate controller class to
  // name.
  EXPECT_EQ(component->lpVtbl->getControllerClassId(component, classID), kNotImplemented);
  EXPECT_EQ(component->lpVtbl->getRoutingInfo(component, nullptr, nullptr), kNotImplemented);
  // SetUp has already initialised this object through the component face. A host that treats the
  // controller as a separate part initialises it again, and that second call must succeed too.
  EXPECT_EQ(controller->lpVtbl->initialize(controller, nullptr), kResultOk);
  EXPECT_EQ(component->lpVtbl->setIoMode(component, 0), kResultOk);

  EXPECT_EQ(component->lpVtbl->getBusCount(component, kAudio, kInput), 1);
  EXPECT_EQ(component->lpVtbl->getBusCount(component, kAudio, kOutput), 1);
  EXPECT_EQ(component->lpVtbl->getBusCount(component, kEvent, kInput), 0);
  // Media type 2 is neither audio nor event; the answer is a count of zero, not an error code.
  EXPECT_EQ(component->lpVtbl->getBusCount(component, 2, kInput), 0);

  BusInfo bus{};
  ASSERT_EQ(component->lpVtbl->getBusInfo(component, kAudio, kOutput, 0, &bus), kResultOk);
  EXPECT_EQ(bus.channelCount, 2);
  EXPECT_EQ(utf8(bus.name), "Output");
  EXPECT_EQ(bus.busType, kMain);
  EXPECT_EQ(bus.flags, BusInfo::kDefaultActive);
  EXPECT_EQ(component->lpVtbl->getBusInfo(component, kAudio, kOutput, 1, &bus), kResultFalse);

  EXPECT_EQ(processor->lpVtbl->canProcessSampleSize(processor, kSample32), kResultTrue);
  EXPECT_EQ(processor->lpVtbl->canProcessSampleSize(processor, kSample64), kResultFalse);
  EXPECT_EQ(processor->lpVtbl->getLatencySamples(processor), 0u);
  EXPECT_EQ(processor->lpVtbl->getTailSamples(processor), 0u);
}

TEST_F(RingModulatorInstance, AcceptsOnlyItsOwnBusArrangements) {
  SpeakerArrangement arrangement = 0;
  ASSERT_EQ(processor->lpVtbl->getBusArrangement(processor, kOutput, 0, &arrangement), kResultOk);
  EXPECT_EQ(arrangement, SpeakerArr::kStereo);
  EXPECT_EQ(processor->lpVtbl->getBusArrangement(processor, kOutput, 1, &arrangement),
            kResultFalse);

  // Two elements, so the case that announces two outputs still points at valid memory and is
  // refused for its count alone.
  SpeakerArrangement stereo[] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
  SpeakerArrangement mono[] = {SpeakerArr::kMono};
  struct Case {
    const char* name;
    SpeakerArrangement* in;
    int32 numIns;
    SpeakerArrangement* out;
    int32 numOuts;
    tresult want;
  };
  const Case cases[] = {
      {"the current ones", stereo, 1, stereo, 1, kResultTrue},
      {"mono input", mono, 1, stereo, 1, kResultFalse},
      {"two outputs", stereo, 1, stereo, 2, kResultFalse},
      {"no inputs", stereo, 0, stereo, 1, kResultFalse},
      {"null array with a count", nullptr, 1, stereo, 1, kResultFalse},
      {"negative count", stereo, -1, stereo, 1, kResultFalse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(processor->lpVtbl->setBusArrangements(processor, c.in, c.numIns, c.out, c.numOuts),
              c.want);
  }
  // The input is read back because the mono case above proposed to change it.
  ASSERT_EQ(processor->lpVtbl->getBusArrangement(processor, kInput, 0, &arrangement), kResultOk);
  EXPECT_EQ(arrangement, SpeakerArr::kStereo) << "a refused proposal changes nothing";
}

TEST_F(RingModulatorInstance, DescribesItsTwoParameters) {
  ASSERT_EQ(controller->lpVtbl->getParameterCount(controller), 2);
  ParameterInfo info;
  // Filling the struct with a non-zero pattern means that the empty units text, the zero step
  // count and the zero unit id can only pass if getParameterInfo wrote them.
  std::memset(&info, 0xAB, sizeof info);
  ASSERT_EQ(controller->lpVtbl->getParameterInfo(controller, 0, &info), kResultOk);
  EXPECT_EQ(info.id, 0u);
  EXPECT_EQ(utf8(info.title), "Frequency");
  EXPECT_EQ(utf8(info.shortTitle), "Freq.");
  EXPECT_EQ(utf8(info.units), "");
  EXPECT_EQ(info.stepCount, 0);
  // Compared exactly, without a tolerance. The display test below shows this same value as 10 Hz.
  EXPECT_EQ(info.defaultNormalizedValue, 0.6000003465755662);
  EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);
  EXPECT_EQ(info.unitId, 0);

  ASSERT_EQ(controller->lpVtbl->getParameterInfo(controller, 1, &info), kResultOk);
  EXPECT_EQ(info.id, 1u);
  EXPECT_EQ(utf8(info.title), "Program");
  // Two steps mean three values, 0, 0.5 and 1, one for each program that the unit face lists.
  EXPECT_EQ(info.stepCount, 2);
  EXPECT_EQ(info.defaultNormalizedValue, 0.0);
  // Only these bits are tested, so further flags may be set, unlike the exact comparison for the
  // frequency.
  EXPECT_TRUE(info.flags & ParameterInfo::kIsList);
  EXPECT_TRUE(info.flags & ParameterInfo::kIsProgramChange);

  EXPECT_EQ(controller->lpVtbl->getParameterInfo(controller, 2, &info), kResultFalse);
  EXPECT_EQ(controller->lpVtbl->getParameterInfo(controller, -1, &info), kResultFalse);
}

TEST_F(RingModulatorInstance, ShowsFrequenciesInHertzAndKilohertz) {
  // 999.96 Hz lies just under 1000 but rounds to it. The expected "1000 Hz" shows that the unit is
  // chosen from the value before rounding, while the true maximum reads "1 kHz".
  const double normalizedOf999_96 =
      controller->lpVtbl->plainParamToNormalized(controller, 0, 999.96);
  struct Case {
    double normalized;
    const char* want;
  };
  // The strings fit five equal decades from 0.01 Hz to 1000 Hz: at 0.6 that is 0.01 * 10^(5 * 0.6)
  // = 10 Hz.
  const Case cases[] = {{0.6000003465755662, "10 Hz"},
                        {0.0, "0.01 Hz"},
                        {1.0, "1 kHz"},
                        {normalizedOf999_96, "1000 Hz"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(text(0, c.normalized), c.want);
  }
  EXPECT_EQ(text(1, 1.0), "Dirty");
  // A null string is not written and still succeeds.
  EXPECT_EQ(controller->lpVtbl->getParamStringByValue(controller, 0, 0.5, nullptr), kResultOk);
  String128 string = {};
  EXPECT_EQ(controller->lpVtbl->getParamStringByValue(controller, 7, 0.5, string), kResultFalse);
}

TEST_F(RingModulatorInstance, ReadsTypedFrequencies) {
  struct Case {
    const char* text;
    double plain;
  };
  // "2 kHz" is 2000 Hz and is limited to the top of the range, 1000. The others cover a unit
  // without a space, surrounding blanks with a lower-case unit, and a bare number taken as hertz.
  const Case cases[] = {{"2 kHz", 1000}, {"440Hz", 440}, {" 20 hz ", 20}, {"0.5", 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    String128 string;
    setUTF16(string, c.text);
    ParamValue value = -1;
    ASSERT_EQ(controller->lpVtbl->getParamValueByString(controller, 0, string, &value), kResultOk);
    // The result is converted back and compared in hertz with a relative tolerance, so 440 may be
    // off by 4.4e-7 and 0.5 by only 5e-10.
    EXPECT_NEAR(controller->lpVtbl->normalizedParamToPlain(controller, 0, value), c.plain,
                c.plain * 1e-9);
  }
  String128 bad;
  setUTF16(bad, "loud");
  ParamValue value = 0;
  EXPECT_EQ(controller->lpVtbl->getParamValueByString(controller, 0, bad, &value), kResultFalse);
  EXPECT_EQ(controller->lpVtbl->getParamValueByString(controller, 9, bad, &value), kResultFalse);
}

TEST_F(RingModulatorInstance, StoresParameterValuesFromTheController) {
  EXPECT_EQ(controller->lpVtbl->getParamNormalized(controller, 0), 0.6000003465755662);
  // A value above the range is accepted and stored as 1.0. The NaN that follows also reports
  // success, yet the value read back is still 1.0.
  EXPECT_EQ(controller->lpVtbl->setParamNormalized(controller, 0, 2.0), kResultOk);
  EXPECT_EQ(controller->lpVtbl->getParamNormalized(controller, 0), 1.0);
  EXPECT_EQ(controller->lpVtbl->setParamNormalized(controller, 0, std::nan("")), kResultOk);
  EXPECT_EQ(controller->lpVtbl->getParamNormalized(controller, 0), 1.0);
  EXPECT_EQ(controller->lpVtbl->setParamNormalized(controller, 42, 0.5), kResultFalse);
  // Reading an unknown id gives 0.0, and converting with one returns the input unchanged; only the
  // setter can report the failure, as its return value is a result code.
  EXPECT_EQ(controller->lpVtbl->getParamNormalized(controller, 42), 0.0);
  EXPECT_EQ(controller->lpVtbl->normalizedParamToPlain(controller, 42, 0.3), 0.3);
  // Selecting "Dirty" while not processing applies it at once.
  EXPECT_EQ(controller->lpVtbl->setParamNormalized(controller, 1, 1.0), kResultOk);
  EXPECT_EQ(controller->lpVtbl->getParamNormalized(controller, 0), 1.0);
  // With two steps, 0.5 selects program 1 of 0 to 2. Its frequency of about 0.2 differs from the
  // 1.0 left by the earlier calls, so this is where the switch shows in the value.
  EXPECT_EQ(controller->lpVtbl->setParamNormalized(controller, 1, 0.5), kResultOk);
  EXPECT_NEAR(controller->lpVtbl->getParamNormalized(controller, 0), 0.2000006, 1e-7);
}

// Follows the host's order: setup while inactive, then activate, then start processing, and the
// way back in reverse.
TEST_F(RingModulatorInstance, RunsTheLifecycle) {
  ProcessSetup setup{kRealtime, kSample32, 512, 48000};
  EXPECT_EQ(processor->lpVtbl->setupProcessing(processor, &setup), kResultOk);
  EXPECT_EQ(component->lpVtbl->setActive(component, 1), kResultOk);
  EXPECT_EQ(processor->lpVtbl->setProcessing(processor, 1), kResultOk);
  EXPECT_EQ(processor->lpVtbl->setProcessing(processor, 0), kResultOk);
  EXPECT_EQ(component->lpVtbl->setActive(component, 0), kResultOk);
  EXPECT_EQ(processor->lpVtbl->setupProcessing(processor, nullptr), kResultFalse);
  EXPECT_EQ(component->lpVtbl->activateBus(component, kAudio, kOutput, 0, 0), kResultOk);
  EXPECT_EQ(component->lpVtbl->activateBus(component, kAudio, kOutput, 3, 0), kResultFalse);
}

TEST_F(RingModulatorInstance, ListsItsProgramsThroughTheUnitFace) {
  // This query adds a fourth reference to the fixture's three. The release at the end has to give
  // it back, or TearDown would not reach 0.
  auto* units = query<IUnitInfo>(component, kIID_IUnitInfo);
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units->lpVtbl->getUnitCount(units), 1);
  UnitInfo unit;
  ASSERT_EQ(units->lpVtbl->getUnitInfo(units, 0, &unit), kResultOk);
  EXPECT_EQ(unit.id, 0);
  // A parent of -1 marks the root unit, which has no parent.
  EXPECT_EQ(unit.parentUnitId, -1);
  EXPECT_EQ(utf8(unit.name), "Ring Modulator");
  EXPECT_EQ(unit.programListId, 0);
  // The unit face answers a bad unit or list index with kInvalidArgument, whereas getBusInfo and
  // getParameterInfo answer a bad index with kResultFalse.
  EXPECT_EQ(units->lpVtbl->getUnitInfo(units, 1, &unit), kInvalidArgument);

  EXPECT_EQ(units->lpVtbl->getProgramListCount(units), 1);
  ProgramListInfo list;
  ASSERT_EQ(units->lpVtbl->getProgramListInfo(units, 0, &list), kResultOk);
  EXPECT_EQ(list.programCount, 3);
  EXPECT_EQ(units->lpVtbl->getProgramListInfo(units, 1, &list), kInvalidArgument);

  String128 name;
  // Index 2 is the program that normalized value 1.0 selects, so this name must match the
  // parameter's display text.
  ASSERT_EQ(units->lpVtbl->getProgramName(units, 0, 2, name), kResultOk);
  EXPECT_EQ(utf8(name), "Dirty");
  // An unknown list and an index one past the last program both give kResultFalse;
  // kInvalidArgument is kept for the null name buffer.
  EXPECT_EQ(units->lpVtbl->getProgramName(units, 5, 0, name), kResultFalse);
  EXPECT_EQ(units->lpVtbl->getProgramName(units, 0, 3, name), kResultFalse);
  EXPECT_EQ(units->lpVtbl->getProgramName(units, 0, 0, nullptr), kInvalidArgument);
  EXPECT_EQ(units->lpVtbl->selectUnit(units, 0), kResultOk);
  EXPECT_EQ(units->lpVtbl->selectUnit(units, 3), kInvalidArgument);
  // The refused selection of unit 3 must leave unit 0 selected.
  EXPECT_EQ(units->lpVtbl->getSelectedUnit(units), 0);
  EXPECT_EQ(units->lpVtbl->setUnitProgramData(units, 0, 0, nullptr), kNotImplemented);
  release(units);
}

}  // namespace
}  // namespace orvane::host
