#include "ringmod/carrier.h"

#include <immintrin.h>

#include <array>
#include <cmath>
#include <numbers>

namespace orvane::ringmod {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
constexpr int kSpan = Carrier::kSpan;
static_assert(kSpan == 32, "makeLanes builds the lanes by doubling up to thirty-two");
static_assert(Carrier::kRun % kSpan == 0, "a run is made of whole spans");

// The angle brought back into (-2 pi, 0] after it moved by any amount.
double wrapAngle(double angle) {
  if (angle > -kTurn && angle <= 0) return angle;
  angle = std::fmod(angle, kTurn);  // exact; keeps the sign of `angle`
  return angle > 0 ? angle - kTurn : angle;
}

// A sine and cosine pair: an angle, or a turn by one.
struct Point {
  double sin;
  double cos;
};

// `p` turned by `by`.
inline Point turned(Point p, Point by) {
  return Point{p.sin * by.cos + p.cos * by.sin, p.cos * by.cos - p.sin * by.sin};
}

// The sine and cosine `count` frames after `anchor`: the anchor turned by lane
// `count`, or the anchor itself.
inline Point after(const Carrier::Lanes& lanes, Point anchor, int count) {
  if (count == 0) return anchor;
  return turned(anchor, Point{lanes.sin[count], lanes.cos[count]});
}

// One span from its anchor: frame j is -(sin * cos_j + cos * sin_j).
void spanPortable(const Carrier::Lanes& lanes, Point anchor, float* out) {
  const float s = static_cast<float>(anchor.sin);
  const float c = static_cast<float>(anchor.cos);
  for (int j = 0; j < kSpan; ++j) out[j] = s * lanes.negCos[j] + c * lanes.negSin[j];
}

// Writes `count` carrier samples from the anchor `start`, span by span, and
// returns the sine and cosine at frame `count`. The last span is written
// whole; its frames past `count` are scratch.
Point fillPortable(const Carrier::Lanes& lanes, Point start, float* out, int count) {
  const Point stride{lanes.strideSin, lanes.strideCos};
  const int full = count / kSpan;
  const int rest = count % kSpan;
  Point anchor = start;
  for (int span = 0; span < full; ++span) {
    spanPortable(lanes, anchor, out + span * kSpan);
    anchor = turned(anchor, stride);
  }
  if (rest > 0) spanPortable(lanes, anchor, out + full * kSpan);
  return after(lanes, anchor, rest);
}

#define ORVANE_AVX2_FMA __attribute__((target("avx2,fma")))

// The same, eight frames to a vector.
ORVANE_AVX2_FMA inline void spanAvx2(const Carrier::Lanes& lanes, Point anchor, float* out) {
  const __m256 s = _mm256_set1_ps(static_cast<float>(anchor.sin));
  const __m256 c = _mm256_set1_ps(static_cast<float>(anchor.cos));
  for (int j = 0; j < kSpan; j += 8) {
    const __m256 product = _mm256_mul_ps(c, _mm256_load_ps(lanes.negSin + j));
    _mm256_storeu_ps(out + j, _mm256_fmadd_ps(s, _mm256_load_ps(lanes.negCos + j), product));
  }
}

// The same with AVX2 and fused multiply-adds. Two anchors, a span apart, turn
// side by side by two spans at a time, so the chain of dependent products is
// half as long.
ORVANE_AVX2_FMA Point fillAvx2(const Carrier::Lanes& lanes, Point start, float* out, int count) {
  const Point stride{lanes.strideSin, lanes.strideCos};
  const Point doubleStride{2 * stride.sin * stride.cos,
                           stride.cos * stride.cos - stride.sin * stride.sin};
  const int full = count / kSpan;
  Point even = start;
  Point odd = turned(start, stride);
  int span = 0;
  for (; span + 2 <= full; span += 2) {
    spanAvx2(lanes, even, out + span * kSpan);
    spanAvx2(lanes, odd, out + (span + 1) * kSpan);
    even = turned(even, doubleStride);
    odd = turned(odd, doubleStride);
  }
  if (span < full) {
    spanAvx2(lanes, even, out + span * kSpan);
    even = odd;
  }
  const int rest = count % kSpan;
  if (rest > 0) spanAvx2(lanes, even, out + full * kSpan);
  return after(lanes, even, rest);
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
  if (step == step_) return;  // the turn is made for it already (step 0 at creation)
  step_ = step;
  const Point turn = sinCos(step);
  turnSin_ = -turn.sin;
  turnCos_ = turn.cos;
  lanesReady_ = false;
}

void Carrier::makeLanes() {
  // Lane 1 is the exact turn by -step; lane 2 w is lane w squared, and lanes
  // w to 2 w - 1 are lanes 0 to w - 1 turned by lane w, so no lane is more than
  // a few products away from the exact value.
  lanes_.sin[0] = 0;
  lanes_.cos[0] = 1;
  lanes_.sin[1] = turnSin_;
  lanes_.cos[1] = turnCos_;
  turnLanes<2>(lanes_);
  turnLanes<4>(lanes_);
  turnLanes<8>(lanes_);
  turnLanes<16>(lanes_);
  const Point stride = square(lanes_, kSpan / 2);
  lanes_.strideSin = stride.sin;
  lanes_.strideCos = stride.cos;
  for (int lane = 0; lane < kSpan; ++lane) {
    lanes_.negSin[lane] = static_cast<float>(-lanes_.sin[lane]);
    lanes_.negCos[lane] = static_cast<float>(-lanes_.cos[lane]);
  }
  lanesReady_ = true;
}

void Carrier::Fill(float* out, int count) {
  if (sinceExact_ >= kExactEvery) {
    sin_ = std::sin(angle_);
    cos_ = std::cos(angle_);
    sinceExact_ = 0;
  }
  Point end{sin_, cos_};
  if (count <= kShortFill && !lanesReady_) {
    const Point turn{turnSin_, turnCos_};
    for (int frame = 0; frame < count; ++frame) {
      out[frame] = static_cast<float>(-end.sin);
      end = turned(end, turn);
    }
  } else {
    if (!lanesReady_) makeLanes();
    end = (portable_ ? fillPortable : fill)(lanes_, end, out, count);
  }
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
