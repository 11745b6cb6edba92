// Interface IDs. On Linux the 16 ID bytes are the four declared 32-bit words written big-endian one
// after another (unlike the Windows COM GUID order), and hosts compare them bytewise.
#pragma once

#include <array>

#include "vst3/types.h"

namespace orvane::vst3 {

// An interface or class ID as a value; pass `id.data()` where a TUID / const char* is expected.
using Tuid = std::array<char, 16>;

// Builds the Linux byte sequence of an ID declared as the words (w1, w2, w3, w4).
constexpr Tuid MakeTuid(uint32 w1, uint32 w2, uint32 w3, uint32 w4) {
  Tuid id{};
  const uint32 words[4] = {w1, w2, w3, w4};
  // Word w fills bytes 4w to 4w+3, so the words keep their declared order and every byte of the
  // zeroed array is overwritten.
  for (int w = 0; w < 4; ++w) {
    for (int b = 0; b < 4; ++b) {
      // The shift runs 24, 16, 8, 0, which puts the highest byte of each word first. For FUnknown,
      // word 2 is 0xC0000000, so b = 0 stores 0xC0 in id[8]; word 3 is 0x00000046, so b = 3 stores
      // 0x46 in id[15]. As char is signed here, 0xC0 is held as -64 with the same bits.
      id[w * 4 + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
    }
  }
  return id;
}

// True when the 16 bytes at `iid` equal `id`. A null `iid` matches nothing.
constexpr bool IidEqual(const char* iid, const Tuid& id) {
  // This test has to come before the loop, which reads through the pointer straight away.
  if (iid == nullptr) return false;
  // The length is fixed at 16 because an ID is raw bytes without a terminator. A string comparison
  // would stop at the first zero byte, and the FUnknown ID begins with eight of them. A non-null
  // iid must therefore point to 16 readable bytes.
  for (int i = 0; i < 16; ++i) {
    // Both sides are plain char, so bytes of 0x80 and above compare correctly: 0xC0 is -64 on each
    // side.
    if (iid[i] != id[i]) return false;
  }
  return true;
}

// Interfaces this module implements, calls or is asked for.
inline constexpr Tuid kIID_FUnknown = MakeTuid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
// Being constexpr, the IDs are computed at compile time and can be used during static
// initialisation without any ordering concern. Being inline, each is one object shared by all
// translation units that include this header. The bytes of this one begin 22 88 8D DB 15 6E 45 AE.
inline constexpr Tuid kIID_IPluginBase = MakeTuid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
inline constexpr Tuid kIID_IPluginFactory =
    MakeTuid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
// Leading zeros in a word are real ID bytes: 0x0007B650 is stored as 00 07 B6 50. IPluginFactory2
// extends IPluginFactory, and IPluginFactory3 extends both, so an object with the full
// IPluginFactory3 table may answer all three IDs with the same pointer.
inline constexpr Tuid kIID_IPluginFactory2 =
    MakeTuid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
inline constexpr Tuid kIID_IPluginFactory3 =
    MakeTuid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
inline constexpr Tuid kIID_IComponent = MakeTuid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
// IAudioProcessor derives directly from FUnknown and not from IComponent. An object that offers
// both needs a separate function table for each, and the pointer returned must match the ID that
// was asked for.
inline constexpr Tuid kIID_IAudioProcessor =
    MakeTuid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
inline constexpr Tuid kIID_IEditController =
    MakeTuid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
// Despite the number, IEditController2 does not extend IEditController; it derives from FUnknown.
// Returning an IEditController pointer for this ID would make the host call the wrong slots.
inline constexpr Tuid kIID_IEditController2 =
    MakeTuid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
inline constexpr Tuid kIID_IUnitInfo = MakeTuid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
inline constexpr Tuid kIID_IMidiMapping = MakeTuid(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);
inline constexpr Tuid kIID_IPlugView = MakeTuid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
inline constexpr Tuid kIID_IPlugViewContentScaleSupport =
    MakeTuid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
inline constexpr Tuid kIID_IPlugFrame = MakeTuid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
// On Linux the plug-in queries the host for this ID, while the two handler IDs that follow name
// objects the plug-in supplies to the run loop.
inline constexpr Tuid kIID_IRunLoop = MakeTuid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
inline constexpr Tuid kIID_IEventHandler = MakeTuid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
inline constexpr Tuid kIID_ITimerHandler = MakeTuid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
inline constexpr Tuid kIID_IBStream = MakeTuid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
inline constexpr Tuid kIID_IComponentHandler =
    MakeTuid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
// As with the edit controller pair, IComponentHandler2 is a separate interface derived from
// FUnknown, so it has to be obtained with its own query on the host's handler.
inline constexpr Tuid kIID_IComponentHandler2 =
    MakeTuid(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
inline constexpr Tuid kIID_IEventList = MakeTuid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
inline constexpr Tuid kIID_IParameterChanges =
    MakeTuid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
inline constexpr Tuid kIID_IParamValueQueue =
    MakeTuid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
inline constexpr Tuid kIID_IConnectionPoint =
    MakeTuid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
inline constexpr Tuid kIID_IProcessContextRequirements =
    MakeTuid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
inline constexpr Tuid kIID_IHostApplication =
    MakeTuid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
inline constexpr Tuid kIID_IAttributeList =
    MakeTuid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);

// Further interfaces hosts commonly ask for; recognised so that they can be refused deliberately.
inline constexpr Tuid kIID_IMessage = MakeTuid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
inline constexpr Tuid kIID_IUnitHandler = MakeTuid(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);
inline constexpr Tuid kIID_IUnitHandler2 = MakeTuid(0xF89F8CDF, 0x699E4BA5, 0x96AAC9A4, 0x81452B01);
inline constexpr Tuid kIID_IComponentHandlerBusActivation =
    MakeTuid(0x067D02C1, 0x5B4E274D, 0xA92D90FD, 0x6EAF7240);
inline constexpr Tuid kIID_IProgress = MakeTuid(0x00C9DC5B, 0x9D904254, 0x91A388C8, 0xB4E91B69);
inline constexpr Tuid kIID_IEditControllerHostEditing =
    MakeTuid(0xC1271208, 0x70594098, 0xB9DD34B3, 0x6BB0195E);
inline constexpr Tuid kIID_IComponentHandlerSystemTime =
    MakeTuid(0xF9E53056, 0xD1554CD5, 0xB7695E1B, 0x7B0F7745);
inline constexpr Tuid kIID_IAudioPresentationLatency =
    MakeTuid(0x309ECE78, 0xEB7D4FAE, 0x8B2225D9, 0x09FD08B6);
inline constexpr Tuid kIID_IProgramListData =
    MakeTuid(0x8683B01F, 0x7B354F70, 0xA2651DEC, 0x353AF4FF);
inline constexpr Tuid kIID_IUnitData = MakeTuid(0x6C389611, 0xD391455D, 0xB870B833, 0x94A0EFDD);
inline constexpr Tuid kIID_INoteExpressionController =
    MakeTuid(0xB7F8F859, 0x41234872, 0x91169581, 0x4F3721A3);
inline constexpr Tuid kIID_IKeyswitchController =
    MakeTuid(0x1F2F76D3, 0xBFFB4B96, 0xB99527A5, 0x5EBCCEF4);
inline constexpr Tuid kIID_IMidiLearn = MakeTuid(0x6B2449CC, 0x419740B5, 0xAB3C79DA, 0xC5FE5C86);
inline constexpr Tuid kIID_ISizeableStream =
    MakeTuid(0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F);
inline constexpr Tuid kIID_IStreamAttributes =
    MakeTuid(0xD6CE2FFC, 0xEFAF4B8C, 0x9E74F1BB, 0x12DA44B4);
inline constexpr Tuid kIID_IPluginCompatibility =
    MakeTuid(0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);
inline constexpr Tuid kIID_IPlugInterfaceSupport =
    MakeTuid(0x4FB58B9E, 0x9EAA4E0F, 0xAB361C1C, 0xCCB56FEA);
inline constexpr Tuid kIID_IParameterFinder =
    MakeTuid(0x0F618302, 0x215D4587, 0xA512073C, 0x77B9D383);
inline constexpr Tuid kIID_IParameterFunctionName =
    MakeTuid(0x6D21E1DC, 0x91199D4B, 0xA2A02FEF, 0x6C1AE55C);
inline constexpr Tuid kIID_IPrefetchableSupport =
    MakeTuid(0x8AE54FDA, 0xE93046B9, 0xA28555BC, 0xDC98E21E);
inline constexpr Tuid kIID_IAutomationState =
    MakeTuid(0xB4E8287F, 0x1BB346AA, 0x83A46667, 0x68937BAB);
inline constexpr Tuid kIID_IXmlRepresentationController =
    MakeTuid(0xA81A0471, 0x48C34DC4, 0xAC30C9E1, 0x3C8393D5);
inline constexpr Tuid kIID_IVst3ToVst2Wrapper =
    MakeTuid(0x29633AEC, 0x1D1C47E2, 0xBB85B97B, 0xD36EAC61);
inline constexpr Tuid kIID_IVst3ToAUWrapper =
    MakeTuid(0xA3B8C6C5, 0xC0954688, 0xB0916F0B, 0xB697AA44);
inline constexpr Tuid kIID_IVst3ToAAXWrapper =
    MakeTuid(0x6D319DC6, 0x60C56242, 0xB32C951B, 0x93BEF4C6);
inline constexpr Tuid kIID_IInfoListener = MakeTuid(0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0);

}  // namespace orvane::vst3
