/*
 * Checks the parts of image resampling that turn a filter kind into pixel weights. Weight
 * functions are sampled into a fixed-point table in which 16384 stands for 1.0, and normalisation
 * makes the weights of one subpixel phase add up to that value. Separate tests cover the weight
 * functions at single points, the integer line interpolator, and how the engine rebuilds or keeps
 * its table when the filter kind changes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/basics/dda2_line_interpolator.h"
#include "render/context.h"
#include "render/image/image_filter_lut.h"
#include "render/image/image_filters.h"

namespace orvane::render {
namespace {

// Adds the weights used together at one subpixel phase. The table has 256 entries per pixel of
// diameter, so neighbouring pixels sit 256 entries apart: phase 3 of a table of diameter 2 uses
// entries 3 and 259.
int phaseSum(const ImageFilterLUT& lut, int phase) {
  int sum = 0;
  for (int j = 0; j < lut.Diameter(); ++j) sum += lut.WeightArray()[phase + 256 * j];
  return sum;
}

TEST(ImageFilterLUT, BilinearTableBeforeAndAfterNormalisation) {
  ImageFilterLUT raw(BilinearFilter{}, false);
  EXPECT_EQ(raw.Diameter(), 2);
  EXPECT_EQ(raw.Start(), 0);
  ASSERT_EQ(raw.weightArray.size(), 512u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(raw.WeightArray()[256 + i], 16384 - 64 * i) << i;
    EXPECT_EQ(raw.WeightArray()[256 - i], 16384 - 64 * i) << i;
  }
  // The mirrored loop above stops at entry 1, so entry 0 is checked alone. It holds the same 64 as
  // entry 1 instead of 0, which lifts phase 0 to 64 + 16384 = 16448.
  EXPECT_EQ(raw.WeightArray()[0], 64);
  EXPECT_EQ(phaseSum(raw, 0), 16448);

  ImageFilterLUT lut(BilinearFilter{}, true);
  for (int i = 0; i < 512; ++i) {
    // The other phases already add up: entry p holds 64p and entry 256 + p holds 16384 - 64p. Only
    // phase 0 needs a correction, and its surplus of 64 is taken from the centre, giving 16320.
    if (i == 256) continue;
    EXPECT_EQ(lut.WeightArray()[i], raw.WeightArray()[i]) << i;
  }
  EXPECT_EQ(lut.WeightArray()[256], 16320);
  for (int phase = 0; phase < 256; ++phase) EXPECT_EQ(phaseSum(lut, phase), 16384) << phase;
}

// Every filter kind: its diameter, a symmetric table and phases that sum to 1.0. Mirroring
// the normalised left half onto the right may leave a phase a few units off (at most one per
// pair of entries that took a rounding correction).
TEST(ImageFilterLUT, EveryKindNormalisesEveryPhase) {
  struct Case {
    int kind;
    int diameter;
  };
  const Case cases[] = {{1, 2},  {2, 2},  {3, 2},  {4, 4},  {5, 4},  {6, 4},
                        {7, 4},  {8, 6},  {9, 8},  {10, 2}, {11, 2}, {12, 4},
                        {13, 8}, {14, 4}, {15, 8}, {16, 8}, {99, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto filter = NewImageFilter(c.kind);
    ASSERT_NE(filter, nullptr);
    ImageFilterLUT lut(*filter, true);
    EXPECT_EQ(lut.Diameter(), c.diameter);
    // The offset of the first pixel under the filter: 0 for diameter 2, -1 for 4 and -3 for 8.
    EXPECT_EQ(lut.Start(), -(c.diameter / 2 - 1));
    ASSERT_EQ(lut.weightArray.size(), static_cast<size_t>(c.diameter) * 256);
    // The centre of the table, entry 256 for diameter 2. Entry 0 has no mirror partner and is
    // therefore not compared.
    int pivot = c.diameter * 128;
    for (int i = 0; i < pivot; ++i) {
      ASSERT_EQ(lut.WeightArray()[pivot + i], lut.WeightArray()[pivot - i]) << i;
    }
    for (int phase = 0; phase < 256; ++phase)
      ASSERT_NEAR(phaseSum(lut, phase), 16384, c.diameter / 2) << phase;
    // Phase 0 keeps its normalised sum: it mirrors onto itself.
    EXPECT_EQ(phaseSum(lut, 0), 16384);
  }
  EXPECT_EQ(NewImageFilter(ImageFilterNone), nullptr);
}

TEST(ImageFilterLUT, TableNeverShrinks) {
  ImageFilterLUT lut(LanczosFilter{4.0}, true);
  lut.Calculate(BilinearFilter{}, true);
  EXPECT_EQ(lut.Diameter(), 2);
  // The storage keeps the 2048 entries of the wider filter while only the first 512 belong to the
  // bilinear one. Code that reads the table must take its size from Diameter, not from the vector.
  EXPECT_EQ(lut.weightArray.size(), 8u * 256);
  EXPECT_EQ(lut.WeightArray()[256], 16320);
}

TEST(ImageFilters, WeightFunctionsAtKnownPoints) {
  struct Case {
    const char* name;
    double got;
    double want;
  };
  const double pi = 3.14159265358979323846;
  // Zeros at whole distances, as for catrom(1) and lanczos(2), mean that a sample on a pixel
  // centre takes nothing from that neighbour. The two mitchell values also fit together: 8/9 + 2 x
  // 1/18 = 1.
  const Case cases[] = {
      {"I0(0)", BesselI0(0), 1.0},
      {"I0(1)", BesselI0(1), 1.2660658777520082},
      {"I0(6.33)", BesselI0(6.33), 90.92889004990},
      {"J0(1)", BesselJ(1, 0), 0.7651976865579666},
      {"J1(1)", BesselJ(1, 1), 0.4400505857449335},
      {"J1(pi)", BesselJ(pi, 1), 0.28461534318},
      {"J1(10)", BesselJ(10, 1), 0.04347274616886144},
      {"J1(tiny)", BesselJ(1e-7, 1), 0.0},
      {"bessel(0)", BesselFilter{}.CalcWeight(0), pi / 4},
      {"catrom(1)", CatromFilter{}.CalcWeight(1), 0},
      {"catrom(0.5)", CatromFilter{}.CalcWeight(0.5), 0.5625},
      {"mitchell(0)", MitchellFilter{}.CalcWeight(0), 8.0 / 9.0},
      {"mitchell(1)", MitchellFilter{}.CalcWeight(1), 1.0 / 18.0},
      {"quadric(1)", QuadricFilter{}.CalcWeight(1), 0.125},
      {"bicubic(0)", BicubicFilter{}.CalcWeight(0), 2.0 / 3.0},
      {"spline16(1)", Spline16Filter{}.CalcWeight(1), 0},
      {"spline36(2)", Spline36Filter{}.CalcWeight(2), 0},
      {"kaiser(0)", KaiserFilter{}.CalcWeight(0), 1},
      {"lanczos(2)", LanczosFilter{}.CalcWeight(2), 0},
      {"gaussian(0)", GaussianFilter{}.CalcWeight(0), 0.7978845608028654},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.got, c.want, 1e-5);
  }
}

TEST(Dda2LineInterpolator, StepsEvenlyAndEndsExactly) {
  struct Case {
    int from, to, count;
  };
  for (Case c : {Case{0, 10, 4}, Case{0, -10, 4}, Case{5, 5, 3}, Case{-128, 1000, 7},
                 Case{300, -77, 9}, Case{0, 7, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " in " << c.count);
    Dda2LineInterpolator dda(c.from, c.to, c.count);
    EXPECT_EQ(dda.Y(), c.from);
    // A count of 0 behaves as a single step, so the last case goes from 0 to 7 at once.
    int n = c.count <= 0 ? 1 : c.count;
    int prev = dda.Y();
    double exact = static_cast<double>(c.to - c.from) / n;
    for (int i = 0; i < n; ++i) {
      ++dda;
      double step = dda.Y() - prev;
      // Going from 0 to 10 in 4 steps averages 2.5, so each integer step has to be 2 or 3.
      EXPECT_LE(std::fabs(step - exact), 1.0);
      prev = dda.Y();
    }
    EXPECT_EQ(dda.Y(), c.to);
  }
}

TEST(Canvas2DImageFilter, KindZeroKeepsTheTableAndUnknownKindsAreBilinear) {
  Context ctx(4, 4);
  Canvas2D& engine = ctx.GetCanvas2D();
  ASSERT_NE(engine.GetImageFilterLUT(), nullptr);
  EXPECT_EQ(engine.GetImageFilter(), 1);
  EXPECT_EQ(engine.GetImageFilterLUT()->WeightArray()[256], 16320);

  engine.ImageFilter(ImageFilterSpline36);
  EXPECT_EQ(engine.GetImageFilterLUT()->Diameter(), 6);
  engine.ImageFilter(ImageFilterNone);
  EXPECT_EQ(engine.GetImageFilter(), 0);
  // Kind 0 changes the reported kind but leaves the spline table of diameter 6 in place.
  EXPECT_EQ(engine.GetImageFilterLUT()->Diameter(), 6);
  engine.ImageFilter(99);
  EXPECT_EQ(engine.GetImageFilterLUT()->Diameter(), 2);
  EXPECT_EQ(engine.GetImageFilterLUT()->WeightArray()[256], 16320);
}

}  // namespace
}  // namespace orvane::render
