// Speaker bits and the standard speaker arrangements. Channels inside a bus follow ascending bit
// position (k51 = L, R, C, Lfe, Ls, Rs).
#pragma once

#include <bit>

#include "vst3/types.h"

namespace orvane::vst3 {

inline constexpr Speaker kSpeakerL = 1ull << 0;
inline constexpr Speaker kSpeakerR = 1ull << 1;
inline constexpr Speaker kSpeakerC = 1ull << 2;
inline constexpr Speaker kSpeakerLfe = 1ull << 3;
inline constexpr Speaker kSpeakerLs = 1ull << 4;
inline constexpr Speaker kSpeakerRs = 1ull << 5;
inline constexpr Speaker kSpeakerLc = 1ull << 6;
inline constexpr Speaker kSpeakerRc = 1ull << 7;
inline constexpr Speaker kSpeakerS = 1ull << 8;
inline constexpr Speaker kSpeakerCs = kSpeakerS;
inline constexpr Speaker kSpeakerSl = 1ull << 9;
inline constexpr Speaker kSpeakerSr = 1ull << 10;
inline constexpr Speaker kSpeakerTc = 1ull << 11;
inline constexpr Speaker kSpeakerTfl = 1ull << 12;
inline constexpr Speaker kSpeakerTfc = 1ull << 13;
inline constexpr Speaker kSpeakerTfr = 1ull << 14;
inline constexpr Speaker kSpeakerTrl = 1ull << 15;
inline constexpr Speaker kSpeakerTrc = 1ull << 16;
inline constexpr Speaker kSpeakerTrr = 1ull << 17;
inline constexpr Speaker kSpeakerLfe2 = 1ull << 18;
inline constexpr Speaker kSpeakerM = 1ull << 19;

namespace SpeakerArr {
inline constexpr SpeakerArrangement kEmpty = 0;
// Mono is the dedicated M speaker, not the centre speaker.
inline constexpr SpeakerArrangement kMono = kSpeakerM;
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
inline constexpr SpeakerArrangement k30Cine = kSpeakerL | kSpeakerR | kSpeakerC;
inline constexpr SpeakerArrangement k31Cine = k30Cine | kSpeakerLfe;
inline constexpr SpeakerArrangement k40Cine = k30Cine | kSpeakerS;
inline constexpr SpeakerArrangement k40Music = kSpeakerL | kSpeakerR | kSpeakerLs | kSpeakerRs;
inline constexpr SpeakerArrangement k41Music = k40Music | kSpeakerLfe;
inline constexpr SpeakerArrangement k50 = k30Cine | kSpeakerLs | kSpeakerRs;
inline constexpr SpeakerArrangement k51 = k50 | kSpeakerLfe;
inline constexpr SpeakerArrangement k60Cine = k50 | kSpeakerCs;
inline constexpr SpeakerArrangement k70Cine = k50 | kSpeakerLc | kSpeakerRc;
inline constexpr SpeakerArrangement k70Music = k50 | kSpeakerSl | kSpeakerSr;
inline constexpr SpeakerArrangement k71Cine = k70Cine | kSpeakerLfe;
inline constexpr SpeakerArrangement k71Music = k70Music | kSpeakerLfe;

// Number of channels of an arrangement: one per speaker bit.
constexpr int32 GetChannelCount(SpeakerArrangement arr) { return std::popcount(arr); }
}  // namespace SpeakerArr

}  // namespace orvane::vst3
