// Result codes, flags, speaker arrangements and strings against their published values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "vst3/vst3.h"

namespace orvane::vst3 {
namespace {

// One row of a table of integer constants. Both sides are widened to 64 bits, so signed and
// unsigned constants can share a table: an unsigned 0xFFFFFFFF becomes 4294967295 and stays
// distinct from -1.
struct ValueCase {
  const char* name;
  std::int64_t actual;
  std::int64_t expected;
};

// Failures here don't stop the loop, so one run reports every wrong row of the table.
void ExpectValues(std::initializer_list<ValueCase> cases) {
  for (const ValueCase& c : cases) {
    // EXPECT_EQ would print only "c.actual" and "c.expected"; the trace adds which constant the
    // row is about and ends with the iteration.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual, c.expected);
  }
}

// kResultOk and kResultTrue share the value 0, so a caller can't tell them apart, while
// kResultFalse is nonzero.
TEST(ConstantsTest, ResultCodesAreTheSmallLinuxIntegers) {
  ExpectValues({
      {"kNoInterface", kNoInterface, -1},
      {"kResultOk", kResultOk, 0},
      {"kResultTrue", kResultTrue, 0},
      {"kResultFalse", kResultFalse, 1},
      {"kInvalidArgument", kInvalidArgument, 2},
      {"kNotImplemented", kNotImplemented, 3},
      {"kInternalError", kInternalError, 4},
      {"kNotInitialized", kNotInitialized, 5},
      {"kOutOfMemory", kOutOfMemory, 6},
  });
}

// The "no value" markers come in two forms: all ones for unsigned IDs and -1 for signed ones.
// kMaxParamId ends at 0x7FFFFFFF, which keeps kNoParamId outside the range of usable IDs.
TEST(ConstantsTest, FlagsAndSentinels) {
  ExpectValues({
      {"kManyInstances", PClassInfo::kManyInstances, 0x7FFFFFFF},
      {"kUnicode", PFactoryInfo::kUnicode, 0x10},
      {"kDefaultFactoryFlags", kDefaultFactoryFlags, 0x10},
      {"kComponentNonDiscardable", PFactoryInfo::kComponentNonDiscardable, 0x8},
      {"kDistributable", kDistributable, 0x1},
      {"kCanAutomate", ParameterInfo::kCanAutomate, 0x1},
      {"kIsReadOnly", ParameterInfo::kIsReadOnly, 0x2},
      {"kIsList", ParameterInfo::kIsList, 0x8},
      {"kIsProgramChange", ParameterInfo::kIsProgramChange, 0x8000},
      {"kIsBypass", ParameterInfo::kIsBypass, 0x10000},
      {"kDefaultActive", BusInfo::kDefaultActive, 0x1},
      {"kParamValuesChanged", kParamValuesChanged, 0x4},
      {"kLatencyChanged", kLatencyChanged, 0x8},
      {"kParamIDMappingChanged", kParamIDMappingChanged, 0x800},
      {"kInfiniteTail", kInfiniteTail, 0xFFFFFFFF},
      {"kNoParamId", kNoParamId, 0xFFFFFFFF},
      {"kMaxParamId", kMaxParamId, 0x7FFFFFFF},
      {"kNoParentUnitId", kNoParentUnitId, -1},
      {"kNoProgramListId", kNoProgramListId, -1},
      {"kLegacyMIDICCOutEvent", Event::kLegacyMIDICCOutEvent, 0xFFFF},
      {"kReservedMask", Chord::kReservedMask, 0xF000},
      {"kContTimeValid", ProcessContext::kContTimeValid, 0x20000},
      {"kNeedTransportState", IProcessContextRequirements::kNeedTransportState, 0x400},
      {"kIBSeekEnd", IBStream::kIBSeekEnd, 2},
      {"kVstVersion", kVstVersion, 0x3070D},
  });
}

// An arrangement is a bit mask with one bit per speaker, so its channel count is the number of set
// bits: 0x107 has one bit in its top digit and three in its lowest, which gives 4.
TEST(ConstantsTest, SpeakerArrangements) {
  struct Case {
    const char* name;
    SpeakerArrangement arrangement;
    std::uint64_t value;
    int32 channels;
  };
  const Case cases[] = {
      {"kEmpty", SpeakerArr::kEmpty, 0x0, 0},
      {"kMono", SpeakerArr::kMono, 0x80000, 1},
      {"kStereo", SpeakerArr::kStereo, 0x3, 2},
      {"k30Cine", SpeakerArr::k30Cine, 0x7, 3},
      {"k31Cine", SpeakerArr::k31Cine, 0xF, 4},
      {"k40Cine", SpeakerArr::k40Cine, 0x107, 4},
      {"k40Music", SpeakerArr::k40Music, 0x33, 4},
      {"k41Music", SpeakerArr::k41Music, 0x3B, 5},
      {"k50", SpeakerArr::k50, 0x37, 5},
      {"k51", SpeakerArr::k51, 0x3F, 6},
      {"k60Cine", SpeakerArr::k60Cine, 0x137, 6},
      {"k70Cine", SpeakerArr::k70Cine, 0xF7, 7},
      {"k70Music", SpeakerArr::k70Music, 0x637, 7},
      {"k71Cine", SpeakerArr::k71Cine, 0xFF, 8},
      {"k71Music", SpeakerArr::k71Music, 0x63F, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mask and the count are both checked because different layouts can have equal counts:
    // k40Cine (0x107) and k40Music (0x33) each have 4 channels.
    EXPECT_EQ(c.arrangement, c.value);
    EXPECT_EQ(SpeakerArr::GetChannelCount(c.arrangement), c.channels);
  }
}

TEST(ConstantsTest, Strings) {
  struct Case {
    // Views make EXPECT_EQ compare the characters; two plain char pointers would be compared by
    // address.
    std::string_view actual;
    std::string_view expected;
  };
  const Case cases[] = {
      {kPlatformTypeX11EmbedWindowID, "X11EmbedWindowID"},
      {ViewType::kEditor, "editor"},
      {kVstAudioEffectClass, "Audio Module Class"},
      {kVstComponentControllerClass, "Component Controller Class"},
      {kVstVersionString, "VST 3.7.13"},
      {PlugType::kFxModulation, "Fx|Modulation"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, c.expected);
  }
}

}  // namespace
}  // namespace orvane::vst3
