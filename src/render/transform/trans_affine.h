// A 2D affine matrix: x' = x * SX + y * SHX + TX, y' = x * SHY + y * SY + TY.
#pragma once

namespace orvane::render {

struct TransAffine {
  double SX = 1, SHY = 0, SHX = 0, SY = 1, TX = 0, TY = 0;

  static TransAffine Translation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
  static TransAffine Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static TransAffine Rotation(double angle);

  void Transform(double* x, double* y) const {
    double tx = *x;
    *x = tx * SX + *y * SHX + TX;
    *y = tx * SHY + *y * SY + TY;
  }
  // this = this * m: this matrix is applied first, then m.
  TransAffine& Multiply(const TransAffine& m);
  // this = m * this: m is applied first.
  TransAffine& Premultiply(const TransAffine& m);
  // A singular matrix is not detected: its inverse holds infinities or not-a-number values.
  TransAffine& Invert();
  // Maps the parallelogram src (three corners x0, y0, x1, y1, x2, y2) onto dst.
  TransAffine& ParlToParl(const double* src, const double* dst);
  void Reset() { *this = TransAffine{}; }

  double Determinant() const { return SX * SY - SHY * SHX; }
  bool IsIdentity() const {
    return SX == 1 && SHY == 0 && SHX == 0 && SY == 1 && TX == 0 && TY == 0;
  }
};

TransAffine NewTransAffineParlToParl(const double* src, const double* dst);

}  // namespace orvane::render
