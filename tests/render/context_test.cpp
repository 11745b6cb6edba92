#include "render/context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "render/conv/conv_curve.h"
#include "render/shapes/rounded_rect.h"
#include "vertex_capture.h"

namespace orvane::render {
namespace {

const uint8_t* pixel(const Context& ctx, int x, int y) {
  return ctx.Data().data() + (static_cast<size_t>(y) * ctx.Width() + x) * 4;
}

// The summed alpha of all pixels in pixel units: the filled area for an opaque colour drawn
// into a transparent buffer.
double coveredArea(const Context& ctx) {
  double sum = 0;
  for (size_t i = 3; i < ctx.Data().size(); i += 4) sum += ctx.Data()[i];
  return sum / 255.0;
}

bool allZero(const Context& ctx) {
  for (uint8_t b : ctx.Data()) {
    if (b != 0) return false;
  }
  return true;
}

TEST(Context, NewContextIsTransparentWithBlackColoursAndUnitLine) {
  auto ctx = NewContext(5, 3);
  EXPECT_EQ(ctx->Width(), 5);
  EXPECT_EQ(ctx->Height(), 3);
  EXPECT_EQ(ctx->Data().size(), 5u * 3 * 4);
  EXPECT_TRUE(allZero(*ctx));
  EXPECT_EQ(ctx->GetCanvas2D().GetFillColor(), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(ctx->GetCanvas2D().GetLineColor(), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(ctx->LineWidth(), 1);
  EXPECT_EQ(ctx->GetCanvas2D().GetLineWidth(), 1);
  EXPECT_EQ(ctx->GetCanvas2D().convStroke.strokeGen.stroker.width, 0.5);
  // The image and the engine share one buffer.
  EXPECT_EQ(ctx->GetImage().Data.data(), ctx->Data().data());
  EXPECT_EQ(ctx->GetImage().width, 5);
  EXPECT_EQ(ctx->GetImage().Stride(), 20);
}

// Drawing that must leave every pixel unchanged.
TEST(Context, DrawsNothing) {
  struct Case {
    const char* name;
    int w, h;
    Color color;
    int flag;
    bool alsoRoundedRectangle;
  };
  const Case cases[] = {
      {"zero width", 0, 10, Black, DrawFill, true},
      {"zero height", 10, 0, Black, DrawFill, true},
      {"one pixel wide", 1, 10, Black, DrawFill, true},
      {"one pixel tall", 10, 1, Black, DrawFill, true},
      {"transparent colour", 10, 10, Color{255, 0, 0, 0}, DrawFill, true},
      {"flag 4", 10, 10, Black, 4, false},
      {"flag 99", 10, 10, Black, 99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Context ctx(c.w, c.h);
    ctx.SetColor(c.color);
    ctx.BeginPath();
    ctx.MoveTo(-5, -5);
    ctx.LineTo(50, -5);
    ctx.LineTo(50, 50);
    ctx.LineTo(-5, 50);
    ctx.ClosePath();
    ctx.GetCanvas2D().DrawPath(c.flag);
    if (c.alsoRoundedRectangle) ctx.FillRoundedRectangle(0, 0, 10, 10, 2);
    EXPECT_TRUE(allZero(ctx));
  }
}

TEST(Context, WholePixelRectangleIsExactAndStaysInside) {
  Context ctx(12, 10);
  ctx.SetColor(Color{10, 200, 30, 255});
  ctx.BeginPath();
  ctx.MoveTo(2, 3);
  ctx.LineTo(9, 3);
  ctx.LineTo(9, 8);
  ctx.LineTo(2, 8);
  ctx.ClosePath();
  ctx.Fill();
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      const uint8_t* p = pixel(ctx, x, y);
      bool inside = x >= 2 && x < 9 && y >= 3 && y < 8;
      uint8_t want[4] = {0, 0, 0, 0};
      if (inside) want[0] = 10, want[1] = 200, want[2] = 30, want[3] = 255;
      for (int b = 0; b < 4; ++b) ASSERT_EQ(p[b], want[b]) << x << "," << y << " byte " << b;
    }
  }
}

TEST(Context, FillingTwiceDeepensOnlyTheEdges) {
  Context once(10, 10), twice(10, 10);
  for (Context* ctx : {&once, &twice}) {
    ctx->SetColor(Color{255, 0, 0, 255});
    ctx->BeginPath();
    ctx->MoveTo(1.5, 1.5);
    ctx->LineTo(8.25, 1.5);
    ctx->LineTo(8.25, 7.75);
    ctx->LineTo(1.5, 7.75);
    ctx->ClosePath();
    ctx->Fill();
  }
  twice.Fill();
  int fullyCovered = 0, deepened = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      uint8_t a1 = pixel(once, x, y)[3], a2 = pixel(twice, x, y)[3];
      if (a1 == 255) {
        ++fullyCovered;
        EXPECT_EQ(a2, 255);
      } else if (a1 == 0) {
        EXPECT_EQ(a2, 0);
      } else {
        ++deepened;
        EXPECT_GT(a2, a1) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(fullyCovered, 6 * 5);
  EXPECT_GT(deepened, 0);
}

TEST(Context, RoundedRectangleCoverage) {
  // From (10, 10), 40 x 20, radius 5. The summed coverage equals the area of the outline
  // polygon, which lies within the arcs' chord error below 800 - (4 - pi) x 25.
  Context ctx(60, 40);
  ctx.SetColor(Color{255, 0, 0, 255});
  ctx.FillRoundedRectangle(10, 10, 40, 20, 5);
  RoundedRect outline(10, 10, 50, 30, 5);
  double polygonArea =
      std::fabs(testing::SignedArea(testing::Polygons(testing::Capture(outline)).at(0)));
  double circleArea = 800 - (4 - std::numbers::pi) * 25;
  EXPECT_LT(polygonArea, circleArea);
  EXPECT_GT(polygonArea, circleArea - 4 * 0.125 * 5 * std::numbers::pi / 2);
  EXPECT_NEAR(coveredArea(ctx), polygonArea, 0.5);

  struct Probe {
    int x, y;
    uint8_t alpha;
  };
  const Probe probes[] = {
      {30, 20, 255}, {10, 20, 255}, {49, 15, 255}, {30, 10, 255}, {30, 29, 255},  // inside
      {10, 10, 0},   {49, 10, 0},   {10, 29, 0},   {49, 29, 0},                   // corners
      {9, 20, 0},    {50, 20, 0},   {30, 9, 0},    {30, 30, 0},                   // outside
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(pixel(ctx, p.x, p.y)[3], p.alpha) << p.x << "," << p.y;
  }
  // Partly covered pixels keep the straight colour: the blend demultiplies.
  const uint8_t* arc = pixel(ctx, 11, 11);
  EXPECT_GT(arc[3], 0);
  EXPECT_LT(arc[3], 255);
  EXPECT_EQ(arc[0], 255);
  // Each corner's 5 x 5 block holds the same coverage as the others, up to the arcs' different
  // vertex positions (each arc starts on its own start angle).
  auto corner = [&](int x0, int y0) {
    double sum = 0;
    for (int y = y0; y < y0 + 5; ++y) {
      for (int x = x0; x < x0 + 5; ++x) sum += pixel(ctx, x, y)[3];
    }
    return sum / 255.0;
  };
  double topLeft = corner(10, 10);
  EXPECT_NEAR(topLeft, 25 - (1 - std::numbers::pi / 4) * 25, 0.6);
  EXPECT_NEAR(corner(45, 10), topLeft, 0.2);
  EXPECT_NEAR(corner(45, 25), topLeft, 0.2);
  EXPECT_NEAR(corner(10, 25), topLeft, 0.2);
}

TEST(Context, RoundedRectangleWithNegativeSizeEqualsTheSwappedOne) {
  Context a(40, 30), b(40, 30);
  a.FillRoundedRectangle(5.5, 4.25, 20, 15, 6);
  b.FillRoundedRectangle(25.5, 19.25, -20, -15, 6);
  ASSERT_EQ(a.Data().size(), b.Data().size());
  for (size_t i = 0; i < a.Data().size(); ++i) ASSERT_EQ(a.Data()[i], b.Data()[i]) << i;
  EXPECT_GT(coveredArea(a), 200);
}

TEST(Context, QuadraticCurvePathCoversTheParabolicSegment) {
  // The region between the chord and a quadratic curve is 2/3 of the control triangle:
  // here 2/3 x 200 = 133.33; the coverage equals the flattened polygon's area.
  Context ctx(40, 40);
  ctx.SetColor(Color{0, 0, 255, 255});
  ctx.BeginPath();
  ctx.MoveTo(5, 5);
  ctx.QuadricCurveTo(25, 5, 25, 25);
  ctx.ClosePath();
  ctx.Fill();
  PathBase path;
  path.MoveTo(5, 5);
  path.Curve3(25, 5, 25, 25);
  ConvCurve flat(&path);
  double polygonArea =
      std::fabs(testing::SignedArea(testing::Polygons(testing::Capture(flat)).at(0)));
  EXPECT_NEAR(polygonArea, 200.0 * 2 / 3, 2.0);
  EXPECT_NEAR(coveredArea(ctx), polygonArea, 0.5);
  EXPECT_EQ(pixel(ctx, 15, 10)[3], 255);
  EXPECT_EQ(pixel(ctx, 8, 22)[3], 0);
  EXPECT_EQ(pixel(ctx, 22, 8)[3], 0);  // beyond the curve
}

TEST(Context, StrokeOfALineCoversItsWidth) {
  Context ctx(40, 20);
  ctx.SetLineWidth(4);
  ctx.BeginPath();
  ctx.MoveTo(10, 10);
  ctx.LineTo(30, 10);
  ctx.Stroke();
  // 20 x 4 plus two round caps of radius 2 (a little less: their chords).
  double area = coveredArea(ctx);
  EXPECT_NEAR(area, 80 + std::numbers::pi * 4, 1.0);
  EXPECT_EQ(pixel(ctx, 20, 8)[3], 255);
  EXPECT_EQ(pixel(ctx, 20, 11)[3], 255);
  EXPECT_EQ(pixel(ctx, 20, 12)[3], 0);
}

TEST(Context, TransformAppliesWhenThePathIsRendered) {
  Context ctx(20, 20);
  ctx.BeginPath();
  ctx.MoveTo(0, 0);
  ctx.LineTo(2, 0);
  ctx.LineTo(2, 2);
  ctx.LineTo(0, 2);
  ctx.ClosePath();
  TransAffine m = TransAffine::Scaling(3, 3);
  m.Multiply(TransAffine::Translation(4, 5));
  ctx.GetCanvas2D().SetTransform(m);
  EXPECT_DOUBLE_EQ(ctx.GetCanvas2D().WorldToScreenScalar(1), 3);
  ctx.Fill();
  EXPECT_NEAR(coveredArea(ctx), 36, 1e-9);
  EXPECT_EQ(pixel(ctx, 4, 5)[3], 255);
  EXPECT_EQ(pixel(ctx, 9, 10)[3], 255);
  EXPECT_EQ(pixel(ctx, 10, 10)[3], 0);
}

TEST(Context, MasterAlphaScalesTheColour) {
  Context ctx(10, 10);
  ctx.GetCanvas2D().MasterAlpha(0.5);
  ctx.FillRoundedRectangle(0, 0, 10, 10, 0);
  // 255 x 0.5 truncates to 127; the alpha becomes floor(255 x 127 / 255), and the full
  // coverage entry of the gamma table becomes 127 as well.
  const uint8_t* p = pixel(ctx, 5, 5);
  EXPECT_NEAR(p[3], 63, 1);
  EXPECT_EQ(p[0], 0);
}

}  // namespace
}  // namespace orvane::render
