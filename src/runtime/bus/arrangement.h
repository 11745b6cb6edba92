// Speaker arrangements: VST3 speaker bit sets, one bit per speaker.
#pragma once

#include <cstdint>

namespace orvane::bus {

using SpeakerArrangement = uint64_t;

inline constexpr SpeakerArrangement kEmpty = 0;
inline constexpr SpeakerArrangement kMono = 0x80000;  // the centre speaker alone
inline constexpr SpeakerArrangement kStereo = 0x3;    // left, right
inline constexpr SpeakerArrangement k40Music = 0x33;  // left, right, surround left and right
inline constexpr SpeakerArrangement k50 = 0x37;
inline constexpr SpeakerArrangement k51 = 0x3F;
inline constexpr SpeakerArrangement k70Music = 0x637;
inline constexpr SpeakerArrangement k71Music = 0x63F;
// Every speaker bit: what a bus of 64 or more channels reports.
inline constexpr SpeakerArrangement kAllSpeakers = ~SpeakerArrangement{0};

// The arrangement a bus of `channelCount` channels reports: the named layouts for 1, 2, 4 to 8
// channels, otherwise the n lowest speaker bits; no speakers for 0 or a negative count.
SpeakerArrangement busArrangement(int32_t channelCount);

}  // namespace orvane::bus
