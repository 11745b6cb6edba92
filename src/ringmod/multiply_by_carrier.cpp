#include "ringmod/multiply_by_carrier.h"

#include <immintrin.h>

namespace orvane::ringmod {
namespace {

// Sixteen frames per step: both vectors are read before either is written, so
// processing in place is safe.
__attribute__((target("avx2"))) void multiplyAvx2(const float* in, float* out, const float* carrier,
                                                  int count) {
  int frame = 0;
  for (; frame + 16 <= count; frame += 16) {
    const __m256 low = _mm256_mul_ps(_mm256_loadu_ps(in + frame), _mm256_loadu_ps(carrier + frame));
    const __m256 high =
        _mm256_mul_ps(_mm256_loadu_ps(in + frame + 8), _mm256_loadu_ps(carrier + frame + 8));
    _mm256_storeu_ps(out + frame, low);
    _mm256_storeu_ps(out + frame + 8, high);
  }
  if (frame + 8 <= count) {
    _mm256_storeu_ps(out + frame,
                     _mm256_mul_ps(_mm256_loadu_ps(in + frame), _mm256_loadu_ps(carrier + frame)));
    frame += 8;
  }
  for (; frame < count; ++frame) out[frame] = in[frame] * carrier[frame];
}

using MultiplyFunction = void (*)(const float*, float*, const float*, int);

MultiplyFunction pickMultiply() {
  __builtin_cpu_init();  // may run before the library's other initialisers
  return __builtin_cpu_supports("avx2") ? multiplyAvx2 : MultiplyByCarrierPortable;
}

// Chosen once when the module loads; read-only afterwards.
const MultiplyFunction multiply = pickMultiply();

}  // namespace

void MultiplyByCarrierPortable(const float* in, float* out, const float* carrier, int count) {
  int frame = 0;
  for (; frame + 4 <= count; frame += 4) {
    _mm_storeu_ps(out + frame, _mm_mul_ps(_mm_loadu_ps(in + frame), _mm_loadu_ps(carrier + frame)));
  }
  for (; frame < count; ++frame) out[frame] = in[frame] * carrier[frame];
}

void MultiplyByCarrier(const float* in, float* out, const float* carrier, int count) {
  multiply(in, out, carrier, count);
}

}  // namespace orvane::ringmod
