// The ring modulator's multiply for a carrier kept in a buffer: every input sample
// times the carrier sample of its frame. (Carrier::Modulate does the same without a buffer.)
#pragma once

namespace orvane::ringmod {

// Audio thread: out[k] = in[k] * carrier[k] for `count` frames, with the
// vector width of the processor (AVX2 where it has it). `in` and `out` may be
// the same buffer, as when the host processes in place.
void MultiplyByCarrier(const float* in, float* out, const float* carrier, int count);

// The portable version that any x86-64 runs, for tests of the vector one.
void MultiplyByCarrierPortable(const float* in, float* out, const float* carrier, int count);

}  // namespace orvane::ringmod
