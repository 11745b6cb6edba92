// The ring modulator's multiply: every input sample times the carrier sample
// of its frame.
#pragma once

namespace orvane::ringmod {

// Audio thread: out[k] = in[k] * carrier[k] for `count` frames, with the
// vector width of the processor (AVX2 where it has it). `in` and `out` may be
// the same buffer, as when the host processes in place.
void Modulate(const float* in, float* out, const float* carrier, int count);

// The portable version that any x86-64 runs, for tests of the vector one.
void ModulatePortable(const float* in, float* out, const float* carrier, int count);

}  // namespace orvane::ringmod
