#include "ringmod/artwork/ring_form.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/context.h"
#include "ringmod/artwork/caption_style.h"
#include "ringmod/artwork/dial_strip.h"
#include "ringmod/artwork/panel_color.h"

namespace orvane::ringmod {
namespace {

// Where the border and the panel lie; the 2009 edition has its own.
struct formGeometry {
  double innerLeft;  // also innerTop
  double innerRight;
  double innerBottom;
  double notchRight;
  double notchBottom;
  double outerRight;
  double outerRadius;
};

constexpr formGeometry ordinaryGeometry{9.75, 137, 119, 100.75, 32.75, 139, 2.25};
constexpr formGeometry installerGeometry{9.25, 135.75, 119.75, 96.5, 28.25, 137, 2.75};

// The corner radius of the panel's rounded corners.
constexpr double panelCorner = 5;

uint8_t channel(int base, int depth, float shade) {
  const double value = std::nearbyint(base - depth * static_cast<double>(shade));
  return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

// A fine horizontal grain around the panel colour, darker toward the vertical middle: one draw
// of a 32-bit linear congruential sequence per pixel from seed 0, bottom row first, smoothed
// across the whole picture.
void paintGrain(std::span<uint8_t> rgba, int height) {
  uint32_t seed = 0;
  float smooth = 0;
  for (int y = height - 1; y >= 0; --y) {
    const double ny = static_cast<double>(y - height / 2) * 2 / height;
    const float lift = static_cast<float>((1 - ny * ny) * 0.1);
    uint8_t* row = rgba.data() + static_cast<size_t>(y) * ringLogicalWidth * 4;
    for (int x = 0; x < ringLogicalWidth; ++x) {
      seed = seed * 0x08088405u + 1;
      smooth = static_cast<float>(static_cast<double>(smooth) * 0.97 +
                                  static_cast<double>(seed) / 4294967296.0 * 0.03);
      const float shade = smooth - lift;
      uint8_t* pixel = row + static_cast<size_t>(x) * 4;
      pixel[0] = channel(panelRed, 80, shade);
      pixel[1] = channel(panelGreen, 72, shade);
      pixel[2] = channel(panelBlue, 52, shade);
      pixel[3] = 255;
    }
  }
}

// The dark panel: rounded corners drawn as quadratic curves through the corner itself, and a
// notch in the upper left that leaves the title tab light.
// Logical coordinates are multiplied by sx and sy (1 at the logical size, where the products
// are the coordinates themselves).
void fillPanel(render::Context& ctx, const formGeometry& g, double sx, double sy) {
  const double innerTop = g.innerLeft;
  const double r = panelCorner;
  auto moveTo = [&](double x, double y) { ctx.MoveTo(x * sx, y * sy); };
  auto lineTo = [&](double x, double y) { ctx.LineTo(x * sx, y * sy); };
  auto curveTo = [&](double cx, double cy, double x, double y) {
    ctx.QuadricCurveTo(cx * sx, cy * sy, x * sx, y * sy);
  };
  ctx.BeginPath();
  moveTo(g.notchRight, innerTop);
  lineTo(g.innerRight - r, innerTop);
  curveTo(g.innerRight, innerTop, g.innerRight, innerTop + r);
  lineTo(g.innerRight, g.innerBottom - r);
  curveTo(g.innerRight, g.innerBottom, g.innerRight - r, g.innerBottom);
  lineTo(g.innerLeft + r, g.innerBottom);
  curveTo(g.innerLeft, g.innerBottom, g.innerLeft, g.innerBottom - r);
  lineTo(g.innerLeft, g.notchBottom);
  lineTo(g.notchRight - r, g.notchBottom);
  curveTo(g.notchRight, g.notchBottom, g.notchRight, g.notchBottom - r);
  ctx.ClosePath();
  ctx.Fill();
}

}  // namespace

std::vector<uint8_t> paintRingGrain(int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(ringLogicalWidth) * std::max(height, 0) * 4);
  paintGrain(rgba, std::max(height, 0));
  return rgba;
}

void paintRingShapes(render::Context& ctx, bool installer, double sx, double sy) {
  const formGeometry& g = installer ? installerGeometry : ordinaryGeometry;
  ctx.SetColor({242, 241, 238, 255});
  ctx.FillRoundedRectangle(8 * sx, 8 * sy, (g.outerRight - 8) * sx, 113 * sy,
                           g.outerRadius * std::min(sx, sy));
  ctx.SetColor({panelRed, panelGreen, panelBlue, 255});
  fillPanel(ctx, g, sx, sy);
  ctx.SetColor({62, 58, 49, 255});
  ctx.FillRoundedRectangle(16.25 * sx, 94.375 * sy, 113.375 * sx, 16.25 * sy,
                           5.25 * std::min(sx, sy));
}

std::vector<uint32_t> paintRingForm(int height, bool installer) {
  std::unique_ptr<render::Context> ctx = render::NewContext(ringLogicalWidth, height);
  paintGrain(ctx->Data(), ctx->Height());
  paintRingShapes(*ctx, installer, 1, 1);

  const std::span<const uint8_t> rgba = ctx->Data();
  std::vector<uint32_t> form(rgba.size() / 4);
  for (size_t i = 0; i < form.size(); ++i) {
    const uint8_t* pixel = rgba.data() + i * 4;
    form[i] = uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2];
  }
  return form;
}

void paintRingDial(std::span<uint32_t> form, int glyph) {
  if (glyph < 0 || glyph >= dialFrames) return;
  const size_t rows = form.size() / ringLogicalWidth;
  const std::span<const uint32_t> frame =
      ringDials().subspan(static_cast<size_t>(glyph) * dialSize * dialSize, dialSize * dialSize);
  for (int y = 0; y < dialSize && static_cast<size_t>(dialTop + y) < rows; ++y) {
    std::memcpy(form.data() + static_cast<size_t>(dialTop + y) * ringLogicalWidth + dialLeft,
                frame.data() + static_cast<size_t>(y) * dialSize, dialSize * sizeof(uint32_t));
  }
}

}  // namespace orvane::ringmod
