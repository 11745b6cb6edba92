#include "ringmod/carrier.h"

#include <array>
#include <cmath>
#include <numbers>

#include "ringmod/carrier_kernels.h"

namespace orvane::ringmod {
namespace {

using carrierkernels::Point;
using carrierkernels::Turned;

constexpr double kTurn = 2 * std::numbers::pi;
constexpr int kSpan = Carrier::kSpan;

// The angle brought back into (-2 pi, 0] after it moved by any amount.
double wrapAngle(double angle) {
  if (angle > -kTurn && angle <= 0) return angle;
  angle = std::fmod(angle, kTurn);  // exact; keeps the sign of `angle`
  return angle > 0 ? angle - kTurn : angle;
}

// sin and cos of a step of at most kSeriesLimit radians by their Taylor
// series (the first omitted terms are below 1e-18 of the result, so both are
// within an ulp or two); larger steps take the library's. Steps of at most
// kShortSeriesLimit (every audible frequency up to 1 kHz at 44.1 kHz and
// above) need only the first kShortTerms terms of each for the same bound:
// x^13 / 13! and x^12 / 12! are below 1e-18 and 1e-17 there. Automation sets
// a new step for every segment, so the shorter series is worth its branch.
constexpr double kSeriesLimit = 0.75;
constexpr double kShortSeriesLimit = 0.2;
constexpr int kShortTerms = 6;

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

// The first kTerms terms of both series.
template <int kTerms>
Point series(double x) {
  const double x2 = x * x;
  double sine = kSinSeries[kTerms - 1];
  for (int k = kTerms - 2; k >= 0; --k) sine = sine * x2 + kSinSeries[k];
  double cosine = kCosSeries[kTerms - 1];
  for (int k = kTerms - 2; k >= 0; --k) cosine = cosine * x2 + kCosSeries[k];
  return Point{sine * x, cosine};
}

Point sinCos(double x) {
  if (std::abs(x) <= kShortSeriesLimit) return series<kShortTerms>(x);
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

// Chosen once when the module loads; read-only afterwards.
const carrierkernels::Kernel widest = carrierkernels::Widest();
const carrierkernels::LaneMaker widestLanes = carrierkernels::WidestLaneMaker();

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
  (portable_ ? carrierkernels::MakeLanesPortable : widestLanes)(lanes_, Point{turnSin_, turnCos_});
  lanesReady_ = true;
}

void Carrier::Fill(float* out, int count) {
  carrierkernels::Target target;
  target.samples = out;
  run(target, count);
}

void Carrier::Modulate(const float* const* in, float* const* out, int channels, int count) {
  carrierkernels::Target target;
  target.in = in;
  target.out = out;
  target.channels = channels;
  run(target, count);
}

void Carrier::run(const carrierkernels::Target& target, int count) {
  if (count <= 0) return;
  if (sinceExact_ >= kExactEvery) {
    sin_ = std::sin(angle_);
    cos_ = std::cos(angle_);
    sinceExact_ = 0;
  }
  Point end{sin_, cos_};
  if (count <= kShortFill && !lanesReady_) {
    // Frame by frame from the turn of one frame, without making the lanes.
    float carrier[kShortFill];
    const Point turn{turnSin_, turnCos_};
    for (int frame = 0; frame < count; ++frame) {
      carrier[frame] = static_cast<float>(-end.sin);
      end = Turned(end, turn);
    }
    carrierkernels::Deliver(target, 0, carrier, count);
  } else {
    if (!lanesReady_) makeLanes();
    end = (portable_ ? carrierkernels::RunPortable : widest)(lanes_, end, count, target);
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
