/*
 * Checks 2D affine matrices by pushing points through Transform, which overwrites the coordinates
 * it is given, so each check loads fresh values first. Exact comparison is used where the
 * arithmetic is exact on small whole numbers, and a tolerance where an inverse brings in rounding.
 */
#include "render/transform/trans_affine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane::render {
namespace {

TEST(TransAffine, NewIsIdentity) {
  TransAffine m;
  EXPECT_TRUE(m.IsIdentity());
  double x = 3.5, y = -2;
  m.Transform(&x, &y);
  EXPECT_EQ(x, 3.5);
  EXPECT_EQ(y, -2);
}

TEST(TransAffine, MultiplyAppliesThisFirst) {
  // Translate, then scale: (1, 1) -> (11, 21) -> (22, 63).
  TransAffine m = TransAffine::Translation(10, 20);
  m.Multiply(TransAffine::Scaling(2, 3));
  double x = 1, y = 1;
  m.Transform(&x, &y);
  EXPECT_EQ(x, 22);
  EXPECT_EQ(y, 63);

  // Premultiply: scale first, then translate.
  TransAffine p = TransAffine::Translation(10, 20);
  // Here (1, 1) becomes (2, 3) and then (12, 23), so the offset is not scaled.
  p.Premultiply(TransAffine::Scaling(2, 3));
  x = 1, y = 1;
  p.Transform(&x, &y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 23);
}

TEST(TransAffine, InvertUndoesAGeneralMatrix) {
  // The determinant is 1.5 * 2 + 0.25 * 0.75 = 3.1875, well away from zero, so the inverse exists.
  TransAffine m{1.5, 0.25, -0.75, 2.0, 7, -3};
  TransAffine inv = m;
  inv.Invert();
  struct Case {
    double x, y;
  };
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{-4.5, 9.25}, Case{1000, -1000}}) {
    double x = c.x, y = c.y;
    m.Transform(&x, &y);
    inv.Transform(&x, &y);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
  }
}

TEST(TransAffine, SingularMatrixInvertsToNonFiniteValues) {
  // The rows are proportional: 1 * 4 - 2 * 2 = 0, so no finite inverse exists.
  TransAffine m{1, 2, 2, 4, 0, 0};
  m.Invert();
  EXPECT_FALSE(std::isfinite(m.SX));
}

TEST(TransAffine, ParlToParlMapsOneParallelogramOntoAnother) {
  const double src[6] = {0, 0, 10, 0, 10, 10};
  const double dst[6] = {0, 0, 20, 0, 20, 20};
  TransAffine m = NewTransAffineParlToParl(src, dst);
  for (int i = 0; i < 3; ++i) {
    double x = src[2 * i], y = src[2 * i + 1];
    m.Transform(&x, &y);
    EXPECT_DOUBLE_EQ(x, dst[2 * i]);
    EXPECT_DOUBLE_EQ(y, dst[2 * i + 1]);
  }
  m.Invert();
  double x = 20, y = 20;
  m.Transform(&x, &y);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 10);

  // A sheared, moved target: the third corner decides the shear.
  const double skew[6] = {5, 5, 25, 5, 35, 15};
  TransAffine k = NewTransAffineParlToParl(src, skew);
  // The implied fourth corner is first + third - second: (0, 10) in the source and (5 + 35 - 25, 5
  // + 15 - 5) = (15, 15) in the target.
  x = 0, y = 10;  // minus the first edge plus the second, in both frames
  k.Transform(&x, &y);
  EXPECT_DOUBLE_EQ(x, 15);
  EXPECT_DOUBLE_EQ(y, 15);
}

}  // namespace
}  // namespace orvane::render
