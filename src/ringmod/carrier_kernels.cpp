#include "ringmod/carrier_kernels.h"

#include <immintrin.h>

#include <cstring>

namespace orvane::ringmod::carrierkernels {
namespace {

constexpr int kSpan = Carrier::kSpan;
static_assert(kSpan % 8 == 0, "a span is made of whole vectors");

// The anchor `count` frames on: turned by lane `count`, or the anchor itself.
inline Point after(const Carrier::Lanes& lanes, Point anchor, int count) {
  if (count == 0) return anchor;
  return Turned(anchor, Point{lanes.sin[count], lanes.cos[count]});
}

// One span from its anchor: frame j is -(sin * cos_j + cos * sin_j).
void spanPortable(const Carrier::Lanes& lanes, Point anchor, float* out) {
  const float s = static_cast<float>(anchor.sin);
  const float c = static_cast<float>(anchor.cos);
  for (int j = 0; j < kSpan; ++j) out[j] = s * lanes.negCos[j] + c * lanes.negSin[j];
}

}  // namespace

void Deliver(const Target& target, int frame, const float* carrier, int count) {
  if (target.samples != nullptr) {
    std::memcpy(target.samples + frame, carrier, static_cast<size_t>(count) * sizeof(float));
    return;
  }
  for (int ch = 0; ch < target.channels; ++ch) {
    const float* in = target.in[ch] + frame;
    float* out = target.out[ch] + frame;
    for (int k = 0; k < count; ++k) out[k] = in[k] * carrier[k];
  }
}

namespace {

#define ORVANE_AVX2_FMA __attribute__((target("avx2,fma")))

static_assert(kSpan == 32, "a span is four vectors");

// One span of the carrier, four vectors of eight frames, kept in registers.
struct spanVectors {
  __m256 v0, v1, v2, v3;
};

// One span from its anchor.
ORVANE_AVX2_FMA inline spanVectors spanAvx2(const Carrier::Lanes& lanes, Point anchor) {
  const __m256 s = _mm256_set1_ps(static_cast<float>(anchor.sin));
  const __m256 c = _mm256_set1_ps(static_cast<float>(anchor.cos));
  const auto vector = [&](int j) __attribute__((always_inline, target("avx2,fma"))) {
    const __m256 product = _mm256_mul_ps(c, _mm256_load_ps(lanes.negSin + j));
    return _mm256_fmadd_ps(s, _mm256_load_ps(lanes.negCos + j), product);
  };
  return spanVectors{vector(0), vector(8), vector(16), vector(24)};
}

// The carrier stored.
struct storeSink {
  float* samples;
  ORVANE_AVX2_FMA void Span(int frame, const spanVectors& carrier) const {
    float* out = samples + frame;
    _mm256_storeu_ps(out, carrier.v0);
    _mm256_storeu_ps(out + 8, carrier.v1);
    _mm256_storeu_ps(out + 16, carrier.v2);
    _mm256_storeu_ps(out + 24, carrier.v3);
  }
};

// Every channel multiplied by the carrier. A channel's span is read whole
// before it is written, so processing in place is safe.
struct multiplySink {
  const float* const* in;
  float* const* out;
  int channels;
  ORVANE_AVX2_FMA void Span(int frame, const spanVectors& carrier) const {
    for (int ch = 0; ch < channels; ++ch) {
      const float* source = in[ch] + frame;
      const __m256 p0 = _mm256_mul_ps(_mm256_loadu_ps(source), carrier.v0);
      const __m256 p1 = _mm256_mul_ps(_mm256_loadu_ps(source + 8), carrier.v1);
      const __m256 p2 = _mm256_mul_ps(_mm256_loadu_ps(source + 16), carrier.v2);
      const __m256 p3 = _mm256_mul_ps(_mm256_loadu_ps(source + 24), carrier.v3);
      float* target = out[ch] + frame;
      _mm256_storeu_ps(target, p0);
      _mm256_storeu_ps(target + 8, p1);
      _mm256_storeu_ps(target + 16, p2);
      _mm256_storeu_ps(target + 24, p3);
    }
  }
};

// Two anchors, a span apart, turn side by side by two spans at a time, so the
// chain of dependent products is half as long. The last, partial span goes
// through a small buffer, so nothing is written past `frames`.
template <class Sink>
ORVANE_AVX2_FMA Point spansAvx2(const Carrier::Lanes& lanes, Point start, int frames,
                                const Sink& sink, const Target& target) {
  const Point stride{lanes.strideSin, lanes.strideCos};
  const Point doubleStride{2 * stride.sin * stride.cos,
                           stride.cos * stride.cos - stride.sin * stride.sin};
  const int full = frames / kSpan;
  Point even = start;
  Point odd = Turned(start, stride);
  int span = 0;
  for (; span + 2 <= full; span += 2) {
    sink.Span(span * kSpan, spanAvx2(lanes, even));
    sink.Span((span + 1) * kSpan, spanAvx2(lanes, odd));
    even = Turned(even, doubleStride);
    odd = Turned(odd, doubleStride);
  }
  if (span < full) {
    sink.Span(span * kSpan, spanAvx2(lanes, even));
    even = odd;
  }
  const int rest = frames % kSpan;
  if (rest > 0) {
    alignas(32) float tail[kSpan];
    storeSink{tail}.Span(0, spanAvx2(lanes, even));
    Deliver(target, full * kSpan, tail, rest);
  }
  return after(lanes, even, rest);
}

ORVANE_AVX2_FMA Point runAvx2(const Carrier::Lanes& lanes, Point start, int frames,
                              const Target& target) {
  if (target.samples != nullptr) {
    return spansAvx2(lanes, start, frames, storeSink{target.samples}, target);
  }
  return spansAvx2(lanes, start, frames, multiplySink{target.in, target.out, target.channels},
                   target);
}

}  // namespace

Point RunPortable(const Carrier::Lanes& lanes, Point start, int frames, const Target& target) {
  const Point stride{lanes.strideSin, lanes.strideCos};
  const int full = frames / kSpan;
  const int rest = frames % kSpan;
  Point anchor = start;
  float carrier[kSpan];
  for (int span = 0; span < full; ++span) {
    spanPortable(lanes, anchor, carrier);
    Deliver(target, span * kSpan, carrier, kSpan);
    anchor = Turned(anchor, stride);
  }
  if (rest > 0) {
    spanPortable(lanes, anchor, carrier);
    Deliver(target, full * kSpan, carrier, rest);
  }
  return after(lanes, anchor, rest);
}

namespace {

static_assert(kSpan == 32, "the lanes are built by doubling up to thirty-two");

// The turn of lane `lane` taken twice.
Point square(const Carrier::Lanes& lanes, int lane) {
  const double sine = lanes.sin[lane];
  const double cosine = lanes.cos[lane];
  return Point{2 * sine * cosine, cosine * cosine - sine * sine};
}

// Lanes kWidth to 2 kWidth - 1: lanes 0 to kWidth - 1 turned by lane kWidth,
// the square of lane kWidth / 2.
template <int kWidth>
void turnLanes(Carrier::Lanes& lanes) {
  const Point turn = square(lanes, kWidth / 2);
  for (int lane = 0; lane < kWidth; ++lane) {
    lanes.sin[kWidth + lane] = lanes.sin[lane] * turn.cos + lanes.cos[lane] * turn.sin;
    lanes.cos[kWidth + lane] = lanes.cos[lane] * turn.cos - lanes.sin[lane] * turn.sin;
  }
}

// Lanes 0 to 3 and the stride, the same in both versions.
void firstLanes(Carrier::Lanes& lanes, Point turn) {
  lanes.sin[0] = 0;
  lanes.cos[0] = 1;
  lanes.sin[1] = turn.sin;
  lanes.cos[1] = turn.cos;
  turnLanes<2>(lanes);
}

void strideOf(Carrier::Lanes& lanes) {
  const Point stride = square(lanes, kSpan / 2);
  lanes.strideSin = stride.sin;
  lanes.strideCos = stride.cos;
}

#define ORVANE_AVX2 __attribute__((target("avx2")))

// turnLanes four lanes at a time, with the same separate products and sums.
template <int kWidth>
ORVANE_AVX2 void turnLanesAvx2(Carrier::Lanes& lanes) {
  static_assert(kWidth % 4 == 0);
  const Point turn = square(lanes, kWidth / 2);
  const __m256d ts = _mm256_set1_pd(turn.sin);
  const __m256d tc = _mm256_set1_pd(turn.cos);
  for (int lane = 0; lane < kWidth; lane += 4) {
    const __m256d s = _mm256_load_pd(lanes.sin + lane);
    const __m256d c = _mm256_load_pd(lanes.cos + lane);
    _mm256_store_pd(lanes.sin + kWidth + lane,
                    _mm256_add_pd(_mm256_mul_pd(s, tc), _mm256_mul_pd(c, ts)));
    _mm256_store_pd(lanes.cos + kWidth + lane,
                    _mm256_sub_pd(_mm256_mul_pd(c, tc), _mm256_mul_pd(s, ts)));
  }
}

ORVANE_AVX2 void makeLanesAvx2(Carrier::Lanes& lanes, Point turn) {
  firstLanes(lanes, turn);
  turnLanesAvx2<4>(lanes);
  turnLanesAvx2<8>(lanes);
  turnLanesAvx2<16>(lanes);
  strideOf(lanes);
  const __m256d sign = _mm256_set1_pd(-0.0);
  for (int lane = 0; lane < kSpan; lane += 4) {
    _mm_store_ps(lanes.negSin + lane,
                 _mm256_cvtpd_ps(_mm256_xor_pd(_mm256_load_pd(lanes.sin + lane), sign)));
    _mm_store_ps(lanes.negCos + lane,
                 _mm256_cvtpd_ps(_mm256_xor_pd(_mm256_load_pd(lanes.cos + lane), sign)));
  }
}

}  // namespace

void MakeLanesPortable(Carrier::Lanes& lanes, Point turn) {
  firstLanes(lanes, turn);
  turnLanes<4>(lanes);
  turnLanes<8>(lanes);
  turnLanes<16>(lanes);
  strideOf(lanes);
  for (int lane = 0; lane < kSpan; ++lane) {
    lanes.negSin[lane] = static_cast<float>(-lanes.sin[lane]);
    lanes.negCos[lane] = static_cast<float>(-lanes.cos[lane]);
  }
}

LaneMaker WidestLaneMaker() {
  __builtin_cpu_init();  // may run before the library's other initialisers
  if (__builtin_cpu_supports("avx2")) return makeLanesAvx2;
  return MakeLanesPortable;
}

Kernel Widest() {
  __builtin_cpu_init();  // may run before the library's other initialisers
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return runAvx2;
  return RunPortable;
}

}  // namespace orvane::ringmod::carrierkernels
