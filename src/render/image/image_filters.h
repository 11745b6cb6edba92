// Image filter kinds and their weight functions w(x) for x >= 0 (x in source pixels).
#pragma once

#include <memory>

namespace orvane::render {

// The kinds accepted by the engine's ImageFilter; any other value selects the bilinear filter.
enum ImageFilterKind : int {
  ImageFilterNone = 0,  // nearest neighbour; the weight table is left unchanged
  ImageFilterBilinear = 1,
  ImageFilterHanning = 2,
  ImageFilterHermite = 3,
  ImageFilterQuadric = 4,
  ImageFilterBicubic = 5,
  ImageFilterCatrom = 6,
  ImageFilterSpline16 = 7,
  ImageFilterSpline36 = 8,
  ImageFilterBlackman = 9,
  ImageFilterHamming = 10,
  ImageFilterKaiser = 11,
  ImageFilterGaussian = 12,
  ImageFilterBessel = 13,
  ImageFilterMitchell = 14,
  ImageFilterSinc = 15,
  ImageFilterLanczos = 16,
};

class ImageFilterFunction {
 public:
  virtual ~ImageFilterFunction() = default;
  virtual double Radius() const = 0;
  virtual double CalcWeight(double x) const = 0;
};

class BilinearFilter final : public ImageFilterFunction {
 public:
  double Radius() const override { return 1.0; }
  double CalcWeight(double x) const override { return 1.0 - x; }
};

class HanningFilter final : public ImageFilterFunction {
 public:
  double Radius() const override { return 1.0; }
  double CalcWeight(double x) const override;
};

class HammingFilter final : public ImageFilterFunction {
 public:
  double Radius() const override { return 1.0; }
  double CalcWeight(double x) const override;
};

class HermiteFilter final : public ImageFilterFunction {
 public:
  double Radius() const override { return 1.0; }
  double CalcWeight(double x) const override { return (2.0 * x - 3.0) * x * x + 1.0; }
};

class QuadricFilter final : public ImageFilterFunction {
 public:
  double Radius() const override { return 1.5; }
  double CalcWeight(double x) const override;
};

class BicubicFilter final : public ImageFilterFunction {
 public:
  double Radius() const override { return 2.0; }
  double CalcWeight(double x) const override;
};

class KaiserFilter final : public ImageFilterFunction {
 public:
  explicit KaiserFilter(double b = 6.33);
  double Radius() const override { return 1.0; }
  double CalcWeight(double x) const override;

 private:
  double a_;
  double i0a_;  // 1 / I0(a)
};

class CatromFilter final : public ImageFilterFunction {
 public:
  double Radius() const override { return 2.0; }
  double CalcWeight(double x) const override;
};

class MitchellFilter final : public ImageFilterFunction {
 public:
  explicit MitchellFilter(double b = 1.0 / 3.0, double c = 1.0 / 3.0);
  double Radius() const override { return 2.0; }
  double CalcWeight(double x) const override;

 private:
  double p0_, p2_, p3_, q0_, q1_, q2_, q3_;
};

class Spline16Filter final : public ImageFilterFunction {
 public:
  double Radius() const override { return 2.0; }
  double CalcWeight(double x) const override;
};

class Spline36Filter final : public ImageFilterFunction {
 public:
  double Radius() const override { return 3.0; }
  double CalcWeight(double x) const override;
};

class GaussianFilter final : public ImageFilterFunction {
 public:
  double Radius() const override { return 2.0; }
  double CalcWeight(double x) const override;
};

class BesselFilter final : public ImageFilterFunction {
 public:
  double Radius() const override { return 3.2383; }
  double CalcWeight(double x) const override;
};

class SincFilter final : public ImageFilterFunction {
 public:
  explicit SincFilter(double radius = 4.0) : radius_(radius < 2.0 ? 2.0 : radius) {}
  double Radius() const override { return radius_; }
  double CalcWeight(double x) const override;

 private:
  double radius_;
};

class LanczosFilter final : public ImageFilterFunction {
 public:
  explicit LanczosFilter(double radius = 4.0) : radius_(radius < 2.0 ? 2.0 : radius) {}
  double Radius() const override { return radius_; }
  double CalcWeight(double x) const override;

 private:
  double radius_;
};

class BlackmanFilter final : public ImageFilterFunction {
 public:
  explicit BlackmanFilter(double radius = 4.0) : radius_(radius < 2.0 ? 2.0 : radius) {}
  double Radius() const override { return radius_; }
  double CalcWeight(double x) const override;

 private:
  double radius_;
};

// The filter of a kind; null for ImageFilterNone, the bilinear filter for unknown kinds.
std::unique_ptr<ImageFilterFunction> NewImageFilter(int kind);

// I0, the modified Bessel function of the first kind of order 0, by its power series.
double BesselI0(double x);
// J of order n, the Bessel function of the first kind, by downward recurrence to 1e-6.
double BesselJ(double x, int n);

}  // namespace orvane::render
