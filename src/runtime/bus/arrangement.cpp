#include "runtime/bus/arrangement.h"

namespace orvane::bus {

SpeakerArrangement busArrangement(int32_t channelCount) {
  switch (channelCount) {
    case 1:
      return kMono;
    case 2:
      return kStereo;
    case 4:
      return k40Music;
    case 5:
      return k50;
    case 6:
      return k51;
    case 7:
      return k70Music;
    case 8:
      return k71Music;
    default:
      break;
  }
  // A validated configuration never holds a negative count; treat it as no speakers.
  if (channelCount <= 0) return kEmpty;
  if (channelCount >= 64) return kAllSpeakers;
  return (SpeakerArrangement{1} << channelCount) - 1;
}

}  // namespace orvane::bus
