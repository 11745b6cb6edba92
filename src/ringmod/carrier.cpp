#include "ringmod/carrier.h"

#include <immintrin.h>

#include <array>
#include <cmath>
#include <numbers>

namespace orvane::ringmod {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
constexpr int kLanes = Carrier::kLanes;
static_assert(kLanes == 16, "SetStep builds the lanes by doubling up to sixteen");

// The angle brought back into (-2 pi, 0] after it moved by any amount.
double wrapAngle(double angle) {
  if (angle > -kTurn && angle <= 0) return angle;
  angle = std::fmod(angle, kTurn);  // exact; keeps the sign of `angle`
  return angle > 0 ? angle - kTurn : angle;
}

// The sine and cosine at the frame after a run.
struct Point {
  double sin;
  double cos;
};

// Writes `count` carrier samples from the angle whose sine and cosine are
// `start`, lane j producing frames j, j + kLanes, ...; returns the sine and
// cosine at frame `count`. After the full groups lane r of the last group sits
// at frame count when r = count % kLanes, so it is read before the tail group
// is written.
Point fillPortable(const Carrier::Lanes& lanes, Point start, float* out, int count) {
  double sine[kLanes];
  double cosine[kLanes];
  for (int lane = 0; lane < kLanes; ++lane) {
    sine[lane] = start.sin * lanes.cos[lane] + start.cos * lanes.sin[lane];
    cosine[lane] = start.cos * lanes.cos[lane] - start.sin * lanes.sin[lane];
  }
  const double strideSin = lanes.strideSin;
  const double strideCos = lanes.strideCos;
  const int full = count - count % kLanes;
  for (int frame = 0; frame < full; frame += kLanes) {
    float* group = out + frame;
    for (int lane = 0; lane < kLanes; ++lane) {
      group[lane] = static_cast<float>(-sine[lane]);
      const double nextSin = sine[lane] * strideCos + cosine[lane] * strideSin;
      cosine[lane] = cosine[lane] * strideCos - sine[lane] * strideSin;
      sine[lane] = nextSin;
    }
  }
  const int rest = count - full;
  const Point end{sine[rest], cosine[rest]};
  if (rest > 0) {
    for (int lane = 0; lane < kLanes; ++lane) out[full + lane] = static_cast<float>(-sine[lane]);
  }
  return end;
}

#define ORVANE_AVX2_FMA __attribute__((target("avx2,fma")))

// Writes the negated sines of the lanes, as floats, to `group`.
ORVANE_AVX2_FMA inline void storeGroup(const __m256d* sine, float* group) {
  const __m256 negate = _mm256_set1_ps(-0.0f);
  for (int r = 0; r < kLanes / 4; r += 2) {
    const __m256 pair = _mm256_set_m128(_mm256_cvtpd_ps(sine[r + 1]), _mm256_cvtpd_ps(sine[r]));
    _mm256_storeu_ps(group + 4 * r, _mm256_xor_ps(pair, negate));
  }
}

// The same with the sixteen lanes in four registers of sines and four of
// cosines, turned with fused multiply-adds.
ORVANE_AVX2_FMA Point fillAvx2(const Carrier::Lanes& lanes, Point start, float* out, int count) {
  constexpr int kRegs = kLanes / 4;
  const __m256d startSin = _mm256_set1_pd(start.sin);
  const __m256d startCos = _mm256_set1_pd(start.cos);
  __m256d sine[kRegs];
  __m256d cosine[kRegs];
  for (int r = 0; r < kRegs; ++r) {
    const __m256d laneSin = _mm256_load_pd(lanes.sin + 4 * r);
    const __m256d laneCos = _mm256_load_pd(lanes.cos + 4 * r);
    sine[r] = _mm256_fmadd_pd(startSin, laneCos, _mm256_mul_pd(startCos, laneSin));
    cosine[r] = _mm256_fnmadd_pd(startSin, laneSin, _mm256_mul_pd(startCos, laneCos));
  }
  const __m256d strideSin = _mm256_set1_pd(lanes.strideSin);
  const __m256d strideCos = _mm256_set1_pd(lanes.strideCos);
  const int full = count - count % kLanes;
  for (int frame = 0; frame < full; frame += kLanes) {
    storeGroup(sine, out + frame);
    for (int r = 0; r < kRegs; ++r) {
      const __m256d nextSin =
          _mm256_fmadd_pd(sine[r], strideCos, _mm256_mul_pd(cosine[r], strideSin));
      cosine[r] = _mm256_fnmadd_pd(sine[r], strideSin, _mm256_mul_pd(cosine[r], strideCos));
      sine[r] = nextSin;
    }
  }
  const int rest = count - full;
  alignas(32) double restSin[4];
  alignas(32) double restCos[4];
  _mm256_store_pd(restSin, sine[rest / 4]);
  _mm256_store_pd(restCos, cosine[rest / 4]);
  if (rest > 0) storeGroup(sine, out + full);
  return Point{restSin[rest % 4], restCos[rest % 4]};
}

// sin and cos of a step of at most kSeriesLimit radians by their Taylor
// series (the first omitted terms are below 1e-18 of the result, so both are
// within an ulp or two); larger steps take the library's.
constexpr double kSeriesLimit = 0.75;

// (-1)^k / (2k + first)! for k = 0, 1, ...
template <int N>
constexpr std::array<double, N> seriesCoefficients(int first) {
  std::array<double, N> c{};
  double term = 1;
  for (int n = 2; n <= first; ++n) term /= n;
  for (int k = 0; k < N; ++k) {
    c[k] = term;
    term = -term / ((2 * k + first + 1) * (2 * k + first + 2));
  }
  return c;
}
constexpr auto kSinSeries = seriesCoefficients<9>(1);
constexpr auto kCosSeries = seriesCoefficients<10>(0);

Point sinCos(double x) {
  if (!(std::abs(x) <= kSeriesLimit)) return Point{std::sin(x), std::cos(x)};
  const double x2 = x * x;
  double sine = kSinSeries.back();
  for (int k = static_cast<int>(kSinSeries.size()) - 2; k >= 0; --k)
    sine = sine * x2 + kSinSeries[k];
  double cosine = kCosSeries.back();
  for (int k = static_cast<int>(kCosSeries.size()) - 2; k >= 0; --k) {
    cosine = cosine * x2 + kCosSeries[k];
  }
  return Point{sine * x, cosine};
}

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

using FillFunction = Point (*)(const Carrier::Lanes&, Point, float*, int);

FillFunction pickFill() {
  __builtin_cpu_init();  // may run before the library's other initialisers
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return fillAvx2;
  return fillPortable;
}

// Chosen once when the module loads; read-only afterwards.
const FillFunction fill = pickFill();

}  // namespace

void Carrier::SetStep(double radiansPerFrame) {
  const double step = std::isfinite(radiansPerFrame) ? radiansPerFrame : 0;
  if (step == step_) return;  // the lanes are made for it already (step 0 at creation)
  step_ = step;
  // Lane 1 is the exact turn by -step; lane 2 w is lane w squared, and lanes
  // w to 2 w - 1 are lanes 0 to w - 1 turned by lane w, so no lane is more than
  // a few products away from the exact value.
  const Point turn = sinCos(step);
  lanes_.sin[1] = -turn.sin;
  lanes_.cos[1] = turn.cos;
  turnLanes<2>(lanes_);
  turnLanes<4>(lanes_);
  turnLanes<8>(lanes_);
  const Point stride = square(lanes_, kLanes / 2);
  lanes_.strideSin = stride.sin;
  lanes_.strideCos = stride.cos;
}

void Carrier::Fill(float* out, int count) {
  if (sinceExact_ >= kExactEvery) {
    sin_ = std::sin(angle_);
    cos_ = std::cos(angle_);
    sinceExact_ = 0;
  }
  const Point end = (portable_ ? fillPortable : fill)(lanes_, Point{sin_, cos_}, out, count);
  sin_ = end.sin;
  cos_ = end.cos;
  sinceExact_ += count;
  angle_ = wrapAngle(angle_ - static_cast<double>(count) * step_);
}

void Carrier::Advance(int64_t frames) {
  angle_ = wrapAngle(angle_ - static_cast<double>(frames) * step_);
  sinceExact_ = kExactEvery;
}

}  // namespace orvane::ringmod
