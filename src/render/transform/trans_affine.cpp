/*
 * Builds, combines and inverts affine matrices, mostly in place, so the order of the assignments
 * matters wherever a field is still to be read.
 */
#include "render/transform/trans_affine.h"

#include <cmath>

namespace orvane::render {

TransAffine TransAffine::Rotation(double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  return {c, s, -s, c, 0, 0};
}

TransAffine& TransAffine::Multiply(const TransAffine& m) {
  // The new SX, SHX and TX wait in locals, since the SHY, SY and TY lines below still read the old
  // ones.
  double t0 = SX * m.SX + SHY * m.SHX;
  double t2 = SHX * m.SX + SY * m.SHX;
  double t4 = TX * m.SX + TY * m.SHX + m.TX;
  SHY = SX * m.SHY + SHY * m.SY;
  SY = SHX * m.SHY + SY * m.SY;
  TY = TX * m.SHY + TY * m.SY + m.TY;
  SX = t0;
  SHX = t2;
  TX = t4;
  return *this;
}

TransAffine& TransAffine::Premultiply(const TransAffine& m) {
  TransAffine t = m;
  t.Multiply(*this);
  *this = t;
  return *this;
}

TransAffine& TransAffine::Invert() {
  double d = 1.0 / (SX * SY - SHY * SHX);
  double t0 = SY * d;
  SY = SX * d;
  SHY = -SHY * d;
  SHX = -SHX * d;
  // The translation uses the already inverted coefficients: scale 2 with offset 10 inverts to
  // scale 0.5 with offset -5.
  double t4 = -TX * t0 - TY * SHX;
  TY = -TX * SHY - TY * SY;
  SX = t0;
  TX = t4;
  return *this;
}

TransAffine& TransAffine::ParlToParl(const double* src, const double* dst) {
  // This matrix takes (0, 0), (1, 0) and (0, 1) to the corners of src; inverted, it leads from src
  // to the unit square, and Multiply carries on to dst.
  SX = src[2] - src[0];
  SHY = src[3] - src[1];
  SHX = src[4] - src[0];
  SY = src[5] - src[1];
  TX = src[0];
  TY = src[1];
  Invert();
  Multiply(TransAffine{dst[2] - dst[0], dst[3] - dst[1], dst[4] - dst[0], dst[5] - dst[1], dst[0],
                       dst[1]});
  return *this;
}

TransAffine NewTransAffineParlToParl(const double* src, const double* dst) {
  TransAffine m;
  m.ParlToParl(src, dst);
  return m;
}

}  // namespace orvane::render
