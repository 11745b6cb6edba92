// Interface IDs against their published 16-byte sequences (Linux byte order).
#include "vst3/iids.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::vst3 {
namespace {

// Parses "00 11 ... FF" (16 hex pairs, spaces ignored) into ID bytes.
std::optional<Tuid> ParseIdBytes(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c != ' ') digits.push_back(c);
  }
  // 16 bytes take exactly 32 digits. A row that lost one pair has 30 and is rejected here, before
  // the loop below could index past the end of the digits.
  if (digits.size() != 32) return std::nullopt;
  Tuid id{};
  for (size_t i = 0; i < 16; ++i) {
    unsigned value = 0;
    // The two digits are copied into a string of their own because sscanf needs terminated text,
    // which a view doesn't promise. A result of 1 means that one number was converted.
    if (std::sscanf(digits.substr(2 * i, 2).c_str(), "%2x", &value) != 1) return std::nullopt;
    // Bytes from 0x80 up may turn negative where char is signed, for example 0xDB becomes -37, but
    // the bit pattern is kept and that is what the IDs are compared by.
    id[i] = static_cast<char>(value);
  }
  return id;
}

// Gives the ID as 32 upper-case digits without spaces, so that a failed comparison prints two
// readable strings instead of a list of char values.
std::string Hex(const Tuid& id) {
  std::string out;
  // Two digits and the terminating null that snprintf writes.
  char pair[3];
  for (char c : id) {
    // Without the cast a negative char would be sign-extended on its way to %X: 0xDB would format
    // as FFFFFFDB and be cut to "FF" by the three-byte buffer.
    std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
    out += pair;
  }
  return out;
}

// Each row pairs a constant from the header with its bytes written out as text. The text goes
// through ParseIdBytes and not through MakeTuid, so a wrong byte order in MakeTuid can't cancel
// itself out on both sides.
TEST(IidTest, EveryInterfaceIdHasTheLinuxByteSequence) {
  struct Case {
    const char* name;
    // A reference, so the check looks at the header's own object and not at a copy of it.
    const Tuid& id;
    const char* bytes;
  };
  const Case cases[] = {
      {"FUnknown", kIID_FUnknown, "00 00 00 00 00 00 00 00 C0 00 00 00 00 00 00 46"},
      {"IPluginBase", kIID_IPluginBase, "22 88 8D DB 15 6E 45 AE 83 58 B3 48 08 19 06 25"},
      {"IPluginFactory", kIID_IPluginFactory, "7A 4D 81 1C 52 11 4A 1F AE D9 D2 EE 0B 43 BF 9F"},
      {"IPluginFactory2", kIID_IPluginFactory2, "00 07 B6 50 F2 4B 4C 0B A4 64 ED B9 F0 0B 2A BB"},
      {"IPluginFactory3", kIID_IPluginFactory3, "45 55 A2 AB C1 23 4E 57 9B 12 29 10 36 87 89 31"},
      {"IComponent", kIID_IComponent, "E8 31 FF 31 F2 D5 43 01 92 8E BB EE 25 69 78 02"},
      {"IAudioProcessor", kIID_IAudioProcessor, "42 04 3F 99 B7 DA 45 3C A5 69 E7 9D 9A AE C3 3D"},
      {"IEditController", kIID_IEditController, "DC D7 BB E3 77 42 44 8D A8 74 AA CC 97 9C 75 9E"},
      {"IEditController2", kIID_IEditController2,
       "7F 4E FE 59 F3 20 49 67 AC 27 A3 AE AF B6 30 38"},
      {"IUnitInfo", kIID_IUnitInfo, "3D 4B D6 B5 91 3A 4F D2 A8 86 E7 68 A5 EB 92 C1"},
      {"IMidiMapping", kIID_IMidiMapping, "DF 0F F9 F7 49 B7 46 69 B6 3A B7 32 7A DB F5 E5"},
      {"IPlugView", kIID_IPlugView, "5B C3 25 07 D0 60 49 EA A6 15 1B 52 2B 75 5B 29"},
      {"IPlugViewContentScaleSupport", kIID_IPlugViewContentScaleSupport,
       "65 ED 96 90 8A C4 45 25 8A AD EF 7A 72 EA 70 3F"},
      {"IPlugFrame", kIID_IPlugFrame, "36 7F AF 01 AF A9 46 93 8D 4D A2 A0 ED 08 82 A3"},
      {"IRunLoop", kIID_IRunLoop, "18 C3 53 66 97 76 4F 1A 9C 5B 83 85 7A 87 13 89"},
      {"IEventHandler", kIID_IEventHandler, "56 1E 65 C9 13 A0 49 6F 81 3A 2C 35 65 4D 79 83"},
      {"ITimerHandler", kIID_ITimerHandler, "10 BD D9 4F 41 42 47 74 82 1F AD 8F EC A7 2C A9"},
      {"IBStream", kIID_IBStream, "C3 BF 6E A2 30 99 47 52 9B 6B F9 90 1E E3 3E 9B"},
      {"IComponentHandler", kIID_IComponentHandler,
       "93 A0 BE A3 0B D0 45 DB 8E 89 0B 0C C1 E4 6A C6"},
      {"IComponentHandler2", kIID_IComponentHandler2,
       "F0 40 B4 B3 A3 60 45 EC AB CD C0 45 B4 D5 A2 CC"},
      {"IEventList", kIID_IEventList, "3A 2C 42 14 34 63 49 FE B2 C4 F3 97 B9 69 5A 44"},
      {"IParameterChanges", kIID_IParameterChanges,
       "A4 77 96 63 0B B6 4A 56 B4 43 84 A8 46 6F EB 9D"},
      {"IParamValueQueue", kIID_IParamValueQueue,
       "01 26 3A 18 ED 07 4F 6F 98 C9 D3 56 46 86 F9 BA"},
      {"IConnectionPoint", kIID_IConnectionPoint,
       "70 A4 15 6F 6E 6E 40 26 98 91 48 BF AA 60 D8 D1"},
      {"IProcessContextRequirements", kIID_IProcessContextRequirements,
       "2A 65 43 03 EF 76 4E 3D 95 B5 FE 83 73 0E F6 D0"},
      {"IHostApplication", kIID_IHostApplication,
       "58 E5 95 CC DB 2D 49 69 8B 6A AF 8C 36 A6 64 E5"},
      {"IAttributeList", kIID_IAttributeList, "1E 5F 0A EB CC 7F 45 33 A2 54 40 11 38 AD 5E E4"},
      {"IMessage", kIID_IMessage, "93 6F 03 3B C6 C0 47 DB BB 08 82 F8 13 C1 E6 13"},
      {"IUnitHandler", kIID_IUnitHandler, "4B 51 47 F8 46 54 48 6B 8D AB 30 BA 16 3A 3C 56"},
      {"IUnitHandler2", kIID_IUnitHandler2, "F8 9F 8C DF 69 9E 4B A5 96 AA C9 A4 81 45 2B 01"},
      {"IComponentHandlerBusActivation", kIID_IComponentHandlerBusActivation,
       "06 7D 02 C1 5B 4E 27 4D A9 2D 90 FD 6E AF 72 40"},
      {"IProgress", kIID_IProgress, "00 C9 DC 5B 9D 90 42 54 91 A3 88 C8 B4 E9 1B 69"},
      {"IEditControllerHostEditing", kIID_IEditControllerHostEditing,
       "C1 27 12 08 70 59 40 98 B9 DD 34 B3 6B B0 19 5E"},
      {"IComponentHandlerSystemTime", kIID_IComponentHandlerSystemTime,
       "F9 E5 30 56 D1 55 4C D5 B7 69 5E 1B 7B 0F 77 45"},
      {"IAudioPresentationLatency", kIID_IAudioPresentationLatency,
       "30 9E CE 78 EB 7D 4F AE 8B 22 25 D9 09 FD 08 B6"},
      {"IProgramListData", kIID_IProgramListData,
       "86 83 B0 1F 7B 35 4F 70 A2 65 1D EC 35 3A F4 FF"},
      {"IUnitData", kIID_IUnitData, "6C 38 96 11 D3 91 45 5D B8 70 B8 33 94 A0 EF DD"},
      {"INoteExpressionController", kIID_INoteExpressionController,
       "B7 F8 F8 59 41 23 48 72 91 16 95 81 4F 37 21 A3"},
      {"IKeyswitchController", kIID_IKeyswitchController,
       "1F 2F 76 D3 BF FB 4B 96 B9 95 27 A5 5E BC CE F4"},
      {"IMidiLearn", kIID_IMidiLearn, "6B 24 49 CC 41 97 40 B5 AB 3C 79 DA C5 FE 5C 86"},
      {"ISizeableStream", kIID_ISizeableStream, "04 F9 54 9E E0 2F 4E 6E 87 E8 6A 87 47 F4 E1 7F"},
      {"IStreamAttributes", kIID_IStreamAttributes,
       "D6 CE 2F FC EF AF 4B 8C 9E 74 F1 BB 12 DA 44 B4"},
      {"IPluginCompatibility", kIID_IPluginCompatibility,
       "4A FD 4B 6A 35 D7 C2 40 A5 C3 14 14 FB 7D 15 E6"},
      {"IPlugInterfaceSupport", kIID_IPlugInterfaceSupport,
       "4F B5 8B 9E 9E AA 4E 0F AB 36 1C 1C CC B5 6F EA"},
      {"IParameterFinder", kIID_IParameterFinder,
       "0F 61 83 02 21 5D 45 87 A5 12 07 3C 77 B9 D3 83"},
      {"IParameterFunctionName", kIID_IParameterFunctionName,
       "6D 21 E1 DC 91 19 9D 4B A2 A0 2F EF 6C 1A E5 5C"},
      {"IPrefetchableSupport", kIID_IPrefetchableSupport,
       "8A E5 4F DA E9 30 46 B9 A2 85 55 BC DC 98 E2 1E"},
      {"IAutomationState", kIID_IAutomationState,
       "B4 E8 28 7F 1B B3 46 AA 83 A4 66 67 68 93 7B AB"},
      {"IXmlRepresentationController", kIID_IXmlRepresentationController,
       "A8 1A 04 71 48 C3 4D C4 AC 30 C9 E1 3C 83 93 D5"},
      {"IVst3ToVst2Wrapper", kIID_IVst3ToVst2Wrapper,
       "29 63 3A EC 1D 1C 47 E2 BB 85 B9 7B D3 6E AC 61"},
      {"IVst3ToAUWrapper", kIID_IVst3ToAUWrapper,
       "A3 B8 C6 C5 C0 95 46 88 B0 91 6F 0B B6 97 AA 44"},
      {"IVst3ToAAXWrapper", kIID_IVst3ToAAXWrapper,
       "6D 31 9D C6 60 C5 62 42 B3 2C 95 1B 93 BE F4 C6"},
      {"IInfoListener", kIID_IInfoListener, "0F 19 47 81 8D 98 4A DA BB A0 C1 EF C0 11 D8 D0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Tuid> expected = ParseIdBytes(c.bytes);
    // A malformed row ends the whole test, since the lines below dereference the optional and that
    // is undefined when it is empty. A row that is well formed but differs only records a failure,
    // and the loop goes on.
    ASSERT_TRUE(expected.has_value());
    // Compared as text for the sake of the message; equal digits mean equal bytes, because Hex
    // writes two digits for every byte.
    EXPECT_EQ(Hex(c.id), Hex(*expected));
    // Checks the comparison function on the same data. The expected ID is a separate object, so a
    // function that compared addresses would fail here.
    EXPECT_TRUE(IidEqual(expected->data(), c.id));
  }
}

// The first word 0x01234567 must come out as 01 23 45 67. Copying the words straight from memory
// on a little-endian machine would give 67 45 23 01 and fail.
TEST(IidTest, MakeTuidWritesEachWordBigEndian) {
  // Unlike the Windows GUID order, the first eight bytes are not swapped.
  EXPECT_EQ(Hex(MakeTuid(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210)),
            "0123456789ABCDEFFEDCBA9876543210");
}

// Covers a match between two separate copies, a difference in a single byte, a null pointer and
// two unrelated IDs.
TEST(IidTest, IidEqualComparesAllSixteenBytes) {
  Tuid other = kIID_IComponent;
  EXPECT_TRUE(IidEqual(other.data(), kIID_IComponent));
  // The first and last byte, and the two on either side of the middle. A comparison that stopped
  // early, or that looked at just one eight-byte half, would miss at least one of these changes.
  for (int i : {0, 7, 8, 15}) {
    SCOPED_TRACE(i);
    // A fresh copy for each position, so exactly one byte differs every time.
    Tuid changed = kIID_IComponent;
    // Flipping the lowest bit always changes the byte, and by as little as possible: at index 0,
    // E8 becomes E9.
    changed[i] ^= 1;
    EXPECT_FALSE(IidEqual(changed.data(), kIID_IComponent));
  }
  // A null ID has to compare unequal without being read.
  EXPECT_FALSE(IidEqual(nullptr, kIID_FUnknown));
  EXPECT_FALSE(IidEqual(kIID_IPluginFactory.data(), kIID_FUnknown));
}

}  // namespace
}  // namespace orvane::vst3
