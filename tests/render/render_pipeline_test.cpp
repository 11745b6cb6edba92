// The lower renderer end to end: outlines rasterised, swept into a scanline, clipped by the base
// renderer and blended by the pixel formats.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "coverage_capture.h"
#include "render/canvas2d/base_renderer_adapter.h"
#include "render/pixfmt/pixfmt_alpha_blend_rgba.h"
#include "render/rasterizer/rasterizer_scanline_aa.h"
#include "render/renderer/renderer_base.h"
#include "render/renderer/renderer_scanline.h"
#include "render/scanline/scanline_u8.h"

namespace orvane::render {
namespace {

using testing::AddPolygon;
using testing::Pt;
using testing::Rect;

// A w x h target inside a larger allocation: guard bytes before and after the pixels and padding
// at the end of every row must never be written.
class GuardedTarget {
 public:
  // The allocation is 64 guard bytes, then h rows of w * 4 pixel bytes plus 8 padding bytes, then
  // 64 more guard bytes. For a 12 by 9 target the stride is 56 and the total is 64 + 504 + 64 =
  // 632 bytes.
  static constexpr size_t kGuard = 64;
  static constexpr int kRowPad = 8;
  static constexpr uint8_t kGuardByte = 0xA5;

  GuardedTarget(int w, int h)
      : w_(w),
        h_(h),
        stride_(w * 4 + kRowPad),
        bytes_(kGuard + static_cast<size_t>(stride_) * h + kGuard, kGuardByte) {
    // The whole allocation starts out as guard bytes, so only the pixels are zeroed here and the
    // padding keeps the value that GuardsIntact looks for.
    for (int y = 0; y < h; ++y) std::fill_n(pixel(0, y), w * 4, uint8_t{0});
    // The buffer gets the rows without the outer guards, so pixel (0, 0) is byte 64 of the
    // allocation. Its stride includes the padding.
    rbuf_.Attach(std::span<uint8_t>(bytes_).subspan(kGuard, static_cast<size_t>(stride_) * h), w, h,
                 stride_);
  }

  const RenderingBuffer& Rbuf() const { return rbuf_; }
  // Reads the bytes directly and not through a pixel format, so the checks do not depend on the
  // code under test. The position must lie inside the target; it is not checked.
  Rgba8 At(int x, int y) const {
    const uint8_t* p = bytes_.data() + kGuard + static_cast<size_t>(y) * stride_ + 4 * x;
    return Rgba8{p[0], p[1], p[2], p[3]};
  }
  // Whether every byte outside the pixels still holds the guard value.
  bool GuardsIntact() const {
    for (size_t i = 0; i < bytes_.size(); ++i) {
      // The i >= kGuard test has to come first: i - kGuard is unsigned and would wrap for the
      // leading guards. In a target 12 pixels wide, row offsets 0 to 47 are pixels and 48 to 55
      // are padding.
      const bool inPixels = i >= kGuard && i < kGuard + static_cast<size_t>(stride_) * h_ &&
                            static_cast<int>((i - kGuard) % stride_) < w_ * 4;
      if (!inPixels && bytes_[i] != kGuardByte) return false;
    }
    return true;
  }

 private:
  uint8_t* pixel(int x, int y) {
    return bytes_.data() + kGuard + static_cast<size_t>(y) * stride_ + 4 * x;
  }
  // The declaration order matters: bytes_ is sized from stride_, which must be initialised before
  // it. rbuf_ is attached to the storage of bytes_, so that vector must not be resized afterwards.
  int w_, h_, stride_;
  std::vector<uint8_t> bytes_;
  RenderingBuffer rbuf_;
};

// Draws all contours as one shape: they share a single rasterizer, so the filling rule decides
// overlaps and holes, and no pixel is blended once per contour. The rule is set before the
// outlines go in.
void fill(PixelFormat& pf, const std::vector<std::vector<Pt>>& contours, Rgba8 c,
          FillingRule rule = FillNonZero) {
  RasterizerScanlineAA ras;
  ras.SetFillingRule(rule);
  for (const auto& contour : contours) AddPolygon(ras, contour);
  RendererBase base(pf);
  RendererScanlineAASolid ren(base, c);
  ScanlineU8 sl;
  RenderScanlines(ras, sl, ren);
}

// A pixel-aligned edge takes in the lower bound and leaves out the upper one: x from 2 to 7 covers
// columns 2 to 6, y from 3 to 8 covers rows 3 to 7. Inside one simple outline the winding number
// is 1 or -1, so both filling rules must give the same bytes.
TEST(RenderPipeline, PixelAlignedRectangleWritesTheColourExactly) {
  for (FillingRule rule : {FillNonZero, FillEvenOdd}) {
    SCOPED_TRACE(rule == FillNonZero ? "non-zero" : "even-odd");
    GuardedTarget target(12, 9);
    PixFmtRGBA32Plain pf(target.Rbuf());
    const Rgba8 c{10, 200, 30, 255};
    fill(pf, {Rect(2, 3, 7, 8)}, c, rule);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 12; ++x) {
        const bool inside = x >= 2 && x < 7 && y >= 3 && y < 8;
        EXPECT_EQ(target.At(x, y), inside ? c : Rgba8{}) << x << "," << y;
      }
    }
    EXPECT_TRUE(target.GuardsIntact());
  }
}

// The left edge at 1.5 covers half of pixel 1, and 0.5 * 256 is the coverage of 128 expected
// below. The right edge at 4 lies on a pixel border, so pixel 4 must stay untouched.
TEST(RenderPipeline, HalfPixelEdgeBlendsHalfTheColour) {
  GuardedTarget target(6, 3);
  PixFmtRGBA32Plain pf(target.Rbuf());
  fill(pf, {Rect(1.5, 0, 4, 3)}, Rgba8{255, 0, 0, 255});
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(target.At(0, y), Rgba8{});
    // Straight red at coverage 128 over transparent black stays pure red with alpha 128.
    EXPECT_EQ(target.At(1, y), (Rgba8{255, 0, 0, 128}));
    EXPECT_EQ(target.At(2, y), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(target.At(4, y), Rgba8{});
  }
}

TEST(RenderPipeline, ShapesOutsideTheTargetDrawOnlyInside) {
  struct Case {
    const char* name;
    std::vector<std::vector<Pt>> shape;
    // The rectangle of fully covered target pixels (inclusive), or none when x1 > x2.
    int x1, y1, x2, y2;
  };
  // The target is 10 by 8, so the shape from x -30 to 3 and y 2 to 5 leaves columns 0 to 2 and
  // rows 2 to 4. Shapes that only touch the border from outside, such as the one starting at x 10,
  // must draw nothing.
  const Case cases[] = {
      {"across the left edge", {Rect(-30, 2, 3, 5)}, 0, 2, 2, 4},
      {"across the right edge", {Rect(7, 2, 300, 5)}, 7, 2, 9, 4},
      {"across the top edge", {Rect(2, -50, 5, 3)}, 2, 0, 4, 2},
      {"across the bottom edge", {Rect(2, 6, 5, 80)}, 2, 6, 4, 7},
      {"covering everything", {Rect(-1000, -1000, 1000, 1000)}, 0, 0, 9, 7},
      {"wholly left", {Rect(-20, 0, -2, 8)}, 1, 0, 0, -1},
      {"wholly right", {Rect(10, 0, 40, 8)}, 1, 0, 0, -1},
      {"wholly below", {Rect(0, 8, 10, 40)}, 1, 0, 0, -1},
      {"wholly above", {Rect(0, -9, 10, 0)}, 1, 0, 0, -1},
  };
  const Rgba8 c{1, 2, 3, 255};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GuardedTarget straight(10, 8);
    GuardedTarget premul(10, 8);
    PixFmtRGBA32Plain pf(straight.Rbuf());
    // The expected bytes are the same for both formats because the colour is opaque:
    // premultiplying by an alpha of 255 changes nothing.
    PixFmtRGBA32Pre pfPre(premul.Rbuf());
    fill(pf, k.shape, c);
    fill(pfPre, k.shape, c);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 10; ++x) {
        // For the shapes wholly outside, the box 1, 0, 0, -1 asks for x >= 1 and x <= 0 at once,
        // so every pixel is expected to be empty.
        const bool inside = x >= k.x1 && x <= k.x2 && y >= k.y1 && y <= k.y2;
        EXPECT_EQ(straight.At(x, y), inside ? c : Rgba8{}) << x << "," << y;
        EXPECT_EQ(premul.At(x, y), inside ? c : Rgba8{}) << x << "," << y;
      }
    }
    EXPECT_TRUE(straight.GuardsIntact());
    EXPECT_TRUE(premul.GuardsIntact());
  }
}

TEST(RenderPipeline, AntiAliasedShapeAcrossEveryEdgeStaysInside) {
  GuardedTarget target(16, 16);
  PixFmtRGBA32Plain pf(target.Rbuf());
  // A rotated square larger than the target with fractional corners.
  fill(pf, {{{8.3, -10.7}, {26.9, 8.1}, {8.2, 26.6}, {-10.4, 7.9}}}, Rgba8{90, 80, 70, 200});
  // No corner of the square lies in the 16 by 16 target, so its edges all need clipping. Only this
  // central pixel's colour is checked: it is fully covered, so over transparent black it takes the
  // source colour unchanged.
  EXPECT_EQ(target.At(8, 8), (Rgba8{90, 80, 70, 200}));
  EXPECT_TRUE(target.GuardsIntact());
}

// A generator that colours each pixel by its position.
class PositionColors final : public SpanGenerator {
 public:
  void Prepare() override { ++prepared; }
  void Generate(std::span<Rgba8> colors, int x, int y, int len) override {
    // colors[0] belongs to pixel x, so entry i must carry the colour of x + i. The casts wrap,
    // which makes x = -2 a red of 254.
    for (int i = 0; i < len; ++i) {
      colors[i] = Rgba8{static_cast<uint8_t>(x + i), static_cast<uint8_t>(y), 0, 255};
    }
  }
  int prepared = 0;
};

TEST(RenderPipeline, SpanGeneratorColoursAreBlendedPerPixel) {
  GuardedTarget target(8, 4);
  PixFmtRGBA32Pre pf(target.Rbuf());
  RendererBase base(pf);
  RasterizerScanlineAA ras;
  // The shape begins two pixels left of the target. If its spans start at -2, the first two
  // colours have to be dropped together with their covers, or pixel 0 would show red 254 where 0
  // is expected.
  AddPolygon(ras, Rect(-2, 1, 6, 3));
  ScanlineU8 sl;
  SpanAllocator alloc;
  PositionColors gen;
  RenderScanlinesAA(ras, sl, base, alloc, gen);
  // The shape covers two rows, yet Prepare may run only once per render call, not once per
  // scanline.
  EXPECT_EQ(gen.prepared, 1);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inside = x < 6 && y >= 1 && y < 3;
      const Rgba8 want =
          inside ? Rgba8{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255} : Rgba8{};
      EXPECT_EQ(target.At(x, y), want) << x << "," << y;
    }
  }
  EXPECT_TRUE(target.GuardsIntact());
}

// A scanline of another type: the renderers take it through the virtual interface and the
// iterator instead of the direct ScanlineU8 path.
class ForwardingScanline final : public Scanline {
 public:
  void AddCell(int x, unsigned cover) override { inner_.AddCell(x, cover); }
  void AddSpan(int x, int len, unsigned cover) override { inner_.AddSpan(x, len, cover); }
  ScanlineIterator BeginIterator() const override { return inner_.BeginIterator(); }
  void Finalize(int y) override { inner_.Finalize(y); }
  int NumSpans() const override { return inner_.NumSpans(); }
  void Reset(int minX, int maxX) override { inner_.Reset(minX, maxX); }
  void ResetSpans() override { inner_.ResetSpans(); }
  int Y() const override { return inner_.Y(); }

 private:
  // Holds all the state, so both paths work from the same kind of spans and a difference in the
  // bytes comes from how the renderer walks them.
  ScanlineU8 inner_;
};

TEST(RenderPipeline, GenericScanlinePathGivesTheSameBytes) {
  // A self-intersecting pentagram: its centre differs between the filling rules.
  const std::vector<Pt> star = {{16, 1.3}, {25.4, 29.6}, {1.7, 11.2}, {30.3, 11.2}, {6.6, 29.6}};
  for (FillingRule rule : {FillNonZero, FillEvenOdd}) {
    SCOPED_TRACE(rule == FillNonZero ? "non-zero" : "even-odd");
    GuardedTarget direct(32, 32);
    GuardedTarget generic(32, 32);
    PixFmtRGBA32Plain pfDirect(direct.Rbuf());
    PixFmtRGBA32Plain pfGeneric(generic.Rbuf());
    RendererBase baseDirect(pfDirect);
    RendererBase baseGeneric(pfGeneric);
    const Rgba8 c{200, 100, 50, 180};
    RendererScanlineAASolid renDirect(baseDirect, c);
    RendererScanlineAASolid renGeneric(baseGeneric, c);

    RasterizerScanlineAA ras;
    ras.SetFillingRule(rule);
    AddPolygon(ras, star);
    ScanlineU8 sl;
    RenderScanlines(ras, sl, renDirect);

    // The outline is dropped and added again for the second pass, but the filling rule is not set
    // again. The even-odd round therefore also relies on Reset keeping the rule: otherwise the
    // star's centre would be filled in one target only.
    ras.Reset();
    AddPolygon(ras, star);
    ForwardingScanline other;
    RenderScanlines(ras, other, renGeneric);

    // Two empty targets would also compare equal, so the test insists that at least one pixel was
    // drawn.
    bool anyDrawn = false;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        ASSERT_EQ(direct.At(x, y), generic.At(x, y)) << x << "," << y;
        anyDrawn = anyDrawn || direct.At(x, y).A != 0;
      }
    }
    EXPECT_TRUE(anyDrawn);
  }
}

// The direct solid pass, through a plain renderer and through the engine's adapter (which lets
// it blend into the rows itself), against the scanline pass on the same outlines, over a
// target that already holds varied translucent and opaque pixels.
TEST(RenderPipeline, DirectSolidPassGivesTheScanlineBytes) {
  struct Case {
    const char* name;
    std::vector<std::vector<Pt>> contours;
    Rgba8 color;
    FillingRule rule;
    RectI clip;  // X2 < 0: no clip box
  };
  const std::vector<Pt> star = {{160, 3.3}, {254, 296}, {17, 112}, {303, 112}, {66, 296}};
  const std::vector<Pt> ring = {{10.5, 10.5}, {690.25, 12.75}, {680.5, 280.5}, {12.5, 270.25}};
  // Runs the opposite way round to ring, so the winding number inside it is 1 - 1 = 0. The hole
  // stays empty under the non-zero rule as well as under even-odd.
  const std::vector<Pt> hole = {{100.5, 60.5}, {100.5, 200.5}, {560.5, 210.25}, {570.75, 50.5}};
  // A row of more than 512 edge cells, then a long thin sliver.
  const std::vector<Pt> flat = {{0.3, 5.1}, {700.7, 5.9}, {700.7, 7.4}, {0.3, 6.2}};
  const std::vector<Pt> sliver = {{-30, 290}, {750, 292.5}, {750, 293}, {-30, 291}};
  // A triangle with each corner outside the 720 by 300 target, so that its edges enter and leave
  // through the target's borders.
  const std::vector<Pt> outside = {{-50.5, -40.2}, {760.3, 150.7}, {300.5, 330.9}};
  // Upright sides: runs of rows with the same cells, which change where the second box starts
  // and ends; the wide box's rows go out with long lines.
  const std::vector<Pt> upright = {
      {10.25, 20.5}, {300.75, 20.5}, {300.75, 250.25}, {10.25, 250.25}};
  // Straddles the right side of upright at x 300.75. Under even-odd the shared part, from x 150.5
  // to 300.75, is left empty, so one row holds two separate runs.
  const std::vector<Pt> overlap = {
      {150.5, 100.5}, {600.5, 100.5}, {600.5, 200.75}, {150.5, 200.75}};
  // Wound the same way as upright, so under the non-zero rule the two merge and their shared area
  // is blended once, which a translucent colour would reveal.
  const std::vector<Pt> wide = {{5.5, 30.5}, {705.5, 30.5}, {705.5, 60.5}, {5.5, 60.5}};
  const std::vector<Case> cases = {
      {"star translucent", {star}, Rgba8{200, 100, 50, 180}, FillNonZero, {0, 0, -1, -1}},
      {"star opaque even-odd", {star}, Rgba8{20, 240, 90, 255}, FillEvenOdd, {0, 0, -1, -1}},
      {"ring with hole", {ring, hole}, Rgba8{90, 60, 250, 140}, FillEvenOdd, {0, 0, -1, -1}},
      {"ring opaque", {ring, hole}, Rgba8{255, 255, 255, 255}, FillNonZero, {0, 0, -1, -1}},
      {"long edge rows", {flat, sliver}, Rgba8{10, 20, 30, 200}, FillNonZero, {0, 0, -1, -1}},
      {"beyond the target", {outside}, Rgba8{1, 2, 3, 255}, FillNonZero, {0, 0, -1, -1}},
      {"clipped", {outside, ring}, Rgba8{70, 80, 90, 99}, FillNonZero, {33, 17, 401, 250}},
      {"faint", {star, ring}, Rgba8{250, 5, 128, 1}, FillNonZero, {0, 0, -1, -1}},
      {"upright sides", {upright, overlap}, Rgba8{30, 60, 90, 255}, FillEvenOdd, {0, 0, -1, -1}},
      {"upright translucent", {upright, wide}, Rgba8{130, 6, 9, 77}, FillNonZero, {0, 0, -1, -1}},
      {"upright clipped", {overlap, wide}, Rgba8{3, 6, 9, 255}, FillNonZero, {160, 40, 500, 150}},
  };
  constexpr int kW = 720, kH = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuardedTarget direct(kW, kH);
    GuardedTarget rows(kW, kH);
    GuardedTarget scanline(kW, kH);
    PixFmtRGBA32Plain pfDirect(direct.Rbuf());
    PixFmtRGBA32Plain pfScanline(scanline.Rbuf());
    // The adapter owns its pixel format, so this target is prefilled and drawn through the adapter
    // alone.
    baseRendererAdapter adapter(std::make_unique<PixFmtRGBA32Plain>(rows.Rbuf()));
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // The casts wrap to give varied bytes: at x 1, y 2 the pixel is 7, 6, 3 with alpha 1 + 2 *
        // 2 = 5. Wherever x + y is a multiple of 4 the alpha is 255 instead.
        const Rgba8 px{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 3),
                       static_cast<uint8_t>(x ^ y),
                       static_cast<uint8_t>((x + y) % 4 == 0 ? 255 : x + 2 * y)};
        pfDirect.CopyPixel(x, y, px);
        pfScanline.CopyPixel(x, y, px);
        adapter.CopyPixel(x, y, px);
      }
    }
    RendererBase baseDirect(pfDirect);
    RendererBase baseScanline(pfScanline);
    // Set after the prefill, so pixels outside the box also start out equal in the three targets
    // and must still match at the end. A refused box would make the comparison pass with nothing
    // drawn, hence the assertions.
    if (c.clip.X2 >= 0) {
      ASSERT_TRUE(baseDirect.ClipBox(c.clip.X1, c.clip.Y1, c.clip.X2, c.clip.Y2));
      ASSERT_TRUE(baseScanline.ClipBox(c.clip.X1, c.clip.Y1, c.clip.X2, c.clip.Y2));
      ASSERT_TRUE(adapter.ClipBox(c.clip.X1, c.clip.Y1, c.clip.X2, c.clip.Y2));
    }

    RasterizerScanlineAA ras;
    ras.SetFillingRule(c.rule);
    for (const auto& contour : c.contours) AddPolygon(ras, contour);
    RenderScanlinesSolid(ras, baseDirect, c.color);
    ras.Reset();
    for (const auto& contour : c.contours) AddPolygon(ras, contour);
    RenderScanlinesSolid(ras, adapter, c.color);

    // The reference pass starts from the same outlines in the same order as the two direct passes,
    // under the rule set once above.
    ras.Reset();
    for (const auto& contour : c.contours) AddPolygon(ras, contour);
    RendererScanlineAASolid ren(baseScanline, c.color);
    ScanlineU8 sl;
    RenderScanlines(ras, sl, ren);

    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(direct.At(x, y), scanline.At(x, y)) << x << "," << y;
        ASSERT_EQ(rows.At(x, y), scanline.At(x, y)) << "adapter " << x << "," << y;
      }
    }
    EXPECT_TRUE(direct.GuardsIntact());
    EXPECT_TRUE(rows.GuardsIntact());
  }
}

TEST(RenderPipeline, RejectedClipBoxDrawsNothing) {
  GuardedTarget target(1, 10);
  PixFmtRGBA32Plain pf(target.Rbuf());
  RendererBase base(pf);
  // The box is clamped to the target first, which leaves columns 0 to 0. A box one pixel wide is
  // refused, even though it covers the whole target.
  EXPECT_FALSE(base.ClipBox(0, 0, 1, 10));
  RasterizerScanlineAA ras;
  AddPolygon(ras, Rect(0, 0, 1, 10));
  // Opaque black differs from the zeroed target in its alpha, so a pixel drawn by mistake would
  // show up.
  RendererScanlineAASolid ren(base, Rgba8{0, 0, 0, 255});
  ScanlineU8 sl;
  RenderScanlines(ras, sl, ren);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(target.At(0, y), Rgba8{});
}

}  // namespace
}  // namespace orvane::render
