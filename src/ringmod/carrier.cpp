#include "ringmod/carrier.h"

#include <cmath>
#include <numbers>

namespace orvane::ringmod {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// The angle brought back into (-2 pi, 0] after it moved by any amount.
double wrapAngle(double angle) {
  if (angle > -kTurn && angle <= 0) return angle;
  angle = std::fmod(angle, kTurn);  // exact; keeps the sign of `angle`
  return angle > 0 ? angle - kTurn : angle;
}

}  // namespace

void Carrier::SetStep(double radiansPerFrame) {
  step_ = std::isfinite(radiansPerFrame) ? radiansPerFrame : 0;
  for (int lane = 0; lane < kLanes; ++lane) {
    laneSin_[lane] = -std::sin(lane * step_);
    laneCos_[lane] = std::cos(lane * step_);
  }
  strideSin_ = -std::sin(kLanes * step_);
  strideCos_ = std::cos(kLanes * step_);
}

void Carrier::Fill(float* out, int count) {
  // Each run starts from the exact sine and cosine of the angle; the lanes
  // then turn by at most kRun / kLanes strides, far too few for the rounding
  // of the rotation to reach 1e-12.
  const double startSin = std::sin(angle_);
  const double startCos = std::cos(angle_);
  double sine[kLanes];
  double cosine[kLanes];
  for (int lane = 0; lane < kLanes; ++lane) {
    sine[lane] = startSin * laneCos_[lane] + startCos * laneSin_[lane];
    cosine[lane] = startCos * laneCos_[lane] - startSin * laneSin_[lane];
  }
  const double strideSin = strideSin_;
  const double strideCos = strideCos_;
  for (int frame = 0; frame < count; frame += kLanes) {
    float* group = out + frame;
    for (int lane = 0; lane < kLanes; ++lane) {
      group[lane] = static_cast<float>(-sine[lane]);
      const double nextSin = sine[lane] * strideCos + cosine[lane] * strideSin;
      cosine[lane] = cosine[lane] * strideCos - sine[lane] * strideSin;
      sine[lane] = nextSin;
    }
  }
  Advance(count);
}

void Carrier::Advance(int64_t frames) {
  angle_ = wrapAngle(angle_ - static_cast<double>(frames) * step_);
}

}  // namespace orvane::ringmod
