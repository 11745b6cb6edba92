/*
 * Evaluates the weight functions of the image filters at a distance from the centre, and creates a
 * filter object by its kind. Most are written for distances from 0 up and leave negative ones to
 * the caller, which can mirror the result. The Kaiser and Bessel weights rest on the two series
 * helpers defined first.
 */
#include "render/image/image_filters.h"

#include <cmath>
#include <numbers>

namespace orvane::render {
namespace {

double sinc(double x) {
  // The limit at 0 is 1, where the quotient would be 0 / 0.
  return x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

}  // namespace

double BesselI0(double x) {
  constexpr double kEpsilon = 1e-12;
  double sum = 1.0;
  double y = x * x / 4.0;
  // t holds the series term (x*x/4)^i / (i!)^2, and each round derives the next from the last. For
  // x = 2 the terms are 1, 1, 0.25, 0.0278 and so on, about 2.28 in total.
  double t = y;
  for (int i = 2; t > kEpsilon; ++i) {
    sum += t;
    t *= y / (static_cast<double>(i) * i);
  }
  return sum;
}

double BesselJ(double x, int n) {
  constexpr double kEpsilon = 1e-6;
  if (n < 0) return 0;
  if (std::fabs(x) <= kEpsilon) return n == 0 ? 1.0 : 0.0;

  // Start the recurrence well above both n and x; each retry starts 3 orders higher until two
  // results agree.
  double ax = std::fabs(x);
  int start = static_cast<int>(ax > 5 ? std::fabs(1.4 * x + 60.0 / x) : ax + 6);
  // Keeps start at least n + 2, so the downward loop passes order n and sets result.
  int fromN = static_cast<int>(n + 2 + ax / 4);
  if (start < fromN) start = fromN;

  double previous = 0;
  for (;;) {
    // J(k-1) = 2k / x * J(k) - J(k+1), from J(start+1) = 0 and a tiny J(start); the sum
    // J0 + 2 (J2 + J4 + ...) = 1 scales the result.
    double next = 0, curr = 1e-30, norm = 0, result = 0;
    for (int k = start; k >= 1; --k) {
      double lower = 2.0 * k / x * curr - next;
      next = curr;
      curr = lower;
      int order = k - 1;
      if (order == n) result = curr;
      if (order > 0 && order % 2 == 0) norm += 2 * curr;
    }
    // curr is now the unscaled J0, which counts once in the sum while the other even orders count
    // twice.
    norm += curr;
    result /= norm;
    if (std::fabs(result - previous) < kEpsilon) return result;
    previous = result;
    start += 3;
  }
}

// Falls from 1 at the centre to 0 at distance 1.
double HanningFilter::CalcWeight(double x) const { return 0.5 + 0.5 * std::cos(std::numbers::pi * x); }

// Unlike the Hanning weight it ends at 0.08, not 0, at distance 1.
double HammingFilter::CalcWeight(double x) const { return 0.54 + 0.46 * std::cos(std::numbers::pi * x); }

double QuadricFilter::CalcWeight(double x) const {
  // The two parabolas meet at 0.5 with the value 0.5, and the outer one reaches 0 at 1.5.
  if (x < 0.5) return 0.75 - x * x;
  if (x < 1.5) {
    double t = x - 1.5;
    return 0.5 * t * t;
  }
  return 0.0;
}

double BicubicFilter::CalcWeight(double x) const {
  // Cubes cut off below zero add up to a cubic B-spline: 2/3 at 0, 1/6 at 1 and 0 at 2. Nothing
  // cuts the sum off beyond 2.
  auto q = [](double t) { return t <= 0 ? 0.0 : t * t * t; };
  return (q(x + 2) - 4 * q(x + 1) + 6 * q(x) - 4 * q(x - 1)) / 6.0;
}

// The reciprocal is computed once so that the weight at distance 0 is 1.
KaiserFilter::KaiserFilter(double b) : a_(b), i0a_(1.0 / BesselI0(b)) {}

double KaiserFilter::CalcWeight(double x) const {
  // x must stay within 1 of the centre, or the square root gets a negative argument.
  return BesselI0(a_ * std::sqrt(1.0 - x * x)) * i0a_;
}

double CatromFilter::CalcWeight(double x) const {
  // The weight is 1 at 0 and 0 at 1 and 2, so samples at whole pixels keep their values.
  if (x < 1.0) return 0.5 * (2.0 + x * x * (-5.0 + x * 3.0));
  if (x < 2.0) return 0.5 * (4.0 + x * (-8.0 + x * (5.0 - x)));
  return 0.0;
}

// Multiplies out the two cubic pieces once per filter. The inner one has no linear term, which
// makes the peak flat. With b = 0 and c = 0.5 the coefficients equal those of CatromFilter.
MitchellFilter::MitchellFilter(double b, double c)
    : p0_((6.0 - 2.0 * b) / 6.0),
      p2_((-18.0 + 12.0 * b + 6.0 * c) / 6.0),
      p3_((12.0 - 9.0 * b - 6.0 * c) / 6.0),
      q0_((8.0 * b + 24.0 * c) / 6.0),
      q1_((-12.0 * b - 48.0 * c) / 6.0),
      q2_((6.0 * b + 30.0 * c) / 6.0),
      q3_((-b - 6.0 * c) / 6.0) {}

double MitchellFilter::CalcWeight(double x) const {
  if (x < 1.0) return p0_ + x * x * (p2_ + x * p3_);
  if (x < 2.0) return q0_ + x * (q1_ + x * (q2_ + x * q3_));
  return 0.0;
}

double Spline16Filter::CalcWeight(double x) const {
  if (x < 1.0) return ((x - 9.0 / 5.0) * x - 1.0 / 5.0) * x + 1.0;
  // The outer piece is written in the distance past 1 and returns to 0 at x = 2; there is no
  // cut-off after that.
  double u = x - 1.0;
  return ((-1.0 / 3.0 * u + 4.0 / 5.0) * u - 7.0 / 15.0) * u;
}

double Spline36Filter::CalcWeight(double x) const {
  if (x < 1.0) return ((13.0 / 11.0 * x - 453.0 / 209.0) * x - 3.0 / 209.0) * x + 1.0;
  if (x < 2.0) {
    double u = x - 1.0;
    return ((-6.0 / 11.0 * u + 270.0 / 209.0) * u - 156.0 / 209.0) * u;
  }
  // The last piece reaches 0 at x = 3 and is not cut off beyond it.
  double u = x - 2.0;
  return ((1.0 / 11.0 * u - 45.0 / 209.0) * u + 26.0 / 209.0) * u;
}

double GaussianFilter::CalcWeight(double x) const {
  // The factor is the square root of 2 / pi, which gives the bell curve an area of 1.
  return 0.7978845608028654 * std::exp(-2.0 * x * x);
}

double BesselFilter::CalcWeight(double x) const {
  // J1(z) approaches z / 2 near 0, so the quotient tends to pi / 4, which replaces 0 / 0 at the
  // centre.
  return x == 0.0 ? std::numbers::pi / 4.0 : BesselJ(std::numbers::pi * x, 1) / (2.0 * x);
}

double SincFilter::CalcWeight(double x) const { return sinc(x); }

double LanczosFilter::CalcWeight(double x) const {
  if (x == 0.0) return 1.0;
  if (x > radius_) return 0.0;
  // The second sinc is the window: it stretches the central lobe so that it reaches 0 at radius_.
  return sinc(x) * sinc(x / radius_);
}

double BlackmanFilter::CalcWeight(double x) const {
  if (x == 0.0) return 1.0;
  if (x > radius_) return 0.0;
  double xr = std::numbers::pi * x / radius_;
  // The window's three terms sum to 1 at the centre and cancel to 0 at radius_.
  return sinc(x) * (0.42 + 0.5 * std::cos(xr) + 0.08 * std::cos(2.0 * xr));
}

// The caller owns the result and must expect null for ImageFilterNone. An unknown kind gets the
// bilinear filter.
std::unique_ptr<ImageFilterFunction> NewImageFilter(int kind) {
  switch (kind) {
    case ImageFilterNone:
      return nullptr;
    case ImageFilterHanning:
      return std::make_unique<HanningFilter>();
    case ImageFilterHermite:
      return std::make_unique<HermiteFilter>();
    case ImageFilterQuadric:
      return std::make_unique<QuadricFilter>();
    case ImageFilterBicubic:
      return std::make_unique<BicubicFilter>();
    case ImageFilterCatrom:
      return std::make_unique<CatromFilter>();
    case ImageFilterSpline16:
      return std::make_unique<Spline16Filter>();
    case ImageFilterSpline36:
      return std::make_unique<Spline36Filter>();
    case ImageFilterBlackman:
      return std::make_unique<BlackmanFilter>(4.0);
    case ImageFilterHamming:
      return std::make_unique<HammingFilter>();
    case ImageFilterKaiser:
      return std::make_unique<KaiserFilter>(6.33);
    case ImageFilterGaussian:
      return std::make_unique<GaussianFilter>();
    case ImageFilterBessel:
      return std::make_unique<BesselFilter>();
    case ImageFilterMitchell:
      return std::make_unique<MitchellFilter>();
    case ImageFilterSinc:
      return std::make_unique<SincFilter>(4.0);
    case ImageFilterLanczos:
      return std::make_unique<LanczosFilter>(4.0);
    default:
      return std::make_unique<BilinearFilter>();
  }
}

}  // namespace orvane::render
