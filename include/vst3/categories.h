// Class categories, sub-category texts, component class flags and version texts that go into the
// factory's class descriptions.
#pragma once

#include "vst3/types.h"

namespace orvane::vst3 {

// PClassInfo::category of the processor (component) class.
inline constexpr char8 kVstAudioEffectClass[] = "Audio Module Class";
// PClassInfo::category of a separate edit-controller class.
inline constexpr char8 kVstComponentControllerClass[] = "Component Controller Class";

// classFlags of an audio-module class (PClassInfo2 / PClassInfoW).
enum ComponentFlags : uint32 {
  kDistributable = 1 << 0,
  kSimpleModeSupported = 1 << 1,
};

inline constexpr int32 kVstVersionMajor = 3;
inline constexpr int32 kVstVersionMinor = 7;
inline constexpr int32 kVstVersionSub = 13;
inline constexpr int32 kVstVersion =
    (kVstVersionMajor << 16) | (kVstVersionMinor << 8) | kVstVersionSub;
// The usual PClassInfo2::sdkVersion text.
inline constexpr char8 kVstVersionString[] = "VST 3.7.13";

// Sub-category texts; several are joined with '|' in PClassInfo2::subCategories.
namespace PlugType {
inline constexpr char8 kFx[] = "Fx";
inline constexpr char8 kFxModulation[] = "Fx|Modulation";
inline constexpr char8 kFxFilter[] = "Fx|Filter";
inline constexpr char8 kFxDistortion[] = "Fx|Distortion";
inline constexpr char8 kFxDelay[] = "Fx|Delay";
inline constexpr char8 kFxReverb[] = "Fx|Reverb";
inline constexpr char8 kFxDynamics[] = "Fx|Dynamics";
inline constexpr char8 kFxEQ[] = "Fx|EQ";
inline constexpr char8 kFxTools[] = "Fx|Tools";
inline constexpr char8 kInstrument[] = "Instrument";
inline constexpr char8 kInstrumentSynth[] = "Instrument|Synth";
inline constexpr char8 kMono[] = "Mono";
inline constexpr char8 kStereo[] = "Stereo";
inline constexpr char8 kSurround[] = "Surround";
inline constexpr char8 kOnlyRealTime[] = "OnlyRT";
inline constexpr char8 kNoOfflineProcess[] = "NoOfflineProcess";
inline constexpr char8 kOnlyOfflineProcess[] = "OnlyOfflineProcess";
}  // namespace PlugType

}  // namespace orvane::vst3
