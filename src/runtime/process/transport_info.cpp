/*
 * Converts a tempo into samples per beat: 120 at 48000 gives 24000.
 */
#include "runtime/process/transport_info.h"

namespace orvane::process {

double TransportInfo::GetSamplesPerBeat(double sampleRate) const {
  // The negated comparison also catches a NaN tempo.
  if (!HasTempo || !(Tempo > 0)) return 0;
  return 60.0 / Tempo * sampleRate;
}

}  // namespace orvane::process
