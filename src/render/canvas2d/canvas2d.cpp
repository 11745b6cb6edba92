/*
 * Turns the stored path into pixels with solid colours. The setters record state and pass it on to
 * the stroke converter, the rasteriser or the renderers; DrawPath then pulls vertices through the
 * converters and the transform into the rasteriser, and renderSolid sweeps the result into the
 * chosen renderer. The rasteriser is shared by all passes, so each pass resets it and sets its
 * filling rule before adding vertices. Renderers exist only while a target with a positive size is
 * attached.
 */
#include "render/canvas2d/canvas2d.h"

#include <cmath>
#include <cstdint>

#include "render/conv/conv_transform.h"
#include "render/pixfmt/pixfmt_alpha_blend_rgba.h"
#include "render/renderer/renderer_scanline.h"
#include "render/shapes/rounded_rect.h"

namespace orvane::render {
namespace {

// 255 x master alpha, truncated and cut to its low 8 bits (0 for values beyond any sense).
unsigned masterAlphaByte(double masterAlpha) {
  double v = 255.0 * masterAlpha;
  // The negated comparison also rejects not-a-number, and the bound keeps the conversion to
  // int64_t defined.
  if (!(std::fabs(v) < 1e15)) return 0;
  return static_cast<unsigned>(static_cast<int64_t>(v)) & 0xFF;
}

// Truncation toward zero, saturated to the int range (not-a-number counts as 0).
int truncToInt(double v) {
  if (!(v == v)) return 0;
  // Converting a double outside the int range is undefined, so both ends are handled before the
  // cast.
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

}  // namespace

// The converters hold pointers to sibling members: convStroke reads convCurve, which reads path.
// This is one reason why the engine must not be copied.
Canvas2D::Canvas2D()
    : rasterizer(std::make_unique<RasterizerSlClip>()), convCurve(&path), convStroke(&convCurve) {
  ImageFilter(imageFilter);
  convStroke.SetWidth(lineWidth);
  convStroke.SetLineCap(lineCap);
  convStroke.SetLineJoin(lineJoin);
}

// The buffer comes first because the later steps read its size. ClipBox stores the new box before
// initializeRendering applies it to the new renderers, and the gamma table is built last from the
// restored alpha and gamma.
void Canvas2D::Attach(std::span<uint8_t> buf, int width, int height, int stride) {
  rbuf.Attach(buf, width, height, stride);
  ResetTransform();
  LineWidth(1.0);
  LineColor(kBlack);
  FillColor(kWhite);
  ClipBox(0, 0, width, height);
  LineCap(RoundCap);
  LineJoin(RoundJoin);
  ImageFilter(ImageFilterBilinear);
  imageResample = NoResample;
  affineImageResamplePolicy = 0;
  masterAlpha = 1.0;
  antiAliasGamma = 1.0;
  blendMode = 0;
  initializeRendering();
  updateRasterizerGamma();
}

// Rebuilds the renderers over the current buffer. The composite ones are only cleared, so
// renderSolid falls back to renBase for a non-zero blend mode.
void Canvas2D::initializeRendering() {
  renBase.reset();
  renBasePre.reset();
  renBaseComp.reset();
  renBaseCompPre.reset();
  // A zero-sized target has no renderers: every draw is then a no-op.
  if (rbuf.Width() <= 0 || rbuf.Height() <= 0) return;

  if (highPrecisionPlainBlend) {
    renBase = std::make_unique<baseRendererAdapter>(std::make_unique<PixFmtRGBA32PlainFixed>(rbuf));
  } else {
    renBase = std::make_unique<baseRendererAdapter>(std::make_unique<PixFmtRGBA32Plain>(rbuf));
  }
  renBasePre = std::make_unique<baseRendererAdapter>(std::make_unique<PixFmtRGBA32Pre>(rbuf));
  // New renderers know nothing of the stored clip box, so it is applied again.
  ClipBox(clipBox.X1, clipBox.Y1, clipBox.X2, clipBox.Y2);
  rasterizer.Reset();
  rasterizer.ClipBox(0, 0, rbuf.Width(), rbuf.Height());
}

// Builds the table that maps raw coverage to final coverage. With gamma 2 and master alpha 1,
// coverage 64 becomes sqrt(64 / 255) x 255 = 127.7, stored as 127. Must run again whenever one of
// its three inputs changes.
void Canvas2D::updateRasterizerGamma() {
  std::array<uint8_t, 256> table;
  for (int i = 0; i < 256; ++i) {
    double a = i / 255.0;
    double value;
    if (antiAliasOff) {
      // Every non-zero coverage gets the same value, which gives hard edges; zero stays zero so
      // that untouched pixels are not painted.
      value = a <= 0 ? 0 : masterAlpha;
    } else if (a <= 0) {
      value = 0;
    } else if (a >= 1) {
      value = masterAlpha;
    } else {
      value = std::pow(a, 1.0 / antiAliasGamma) * masterAlpha;
    }
    double entry = value * 255.0;
    entry = !(entry > 0) ? 0 : (entry > 255 ? 255 : entry);  // not-a-number counts as 0
    table[i] = static_cast<uint8_t>(entry);
  }
  rasterizer.SetGamma(table);
}

void Canvas2D::FillColor(Rgba8 c) { fillColor = c; }

void Canvas2D::LineColor(Rgba8 c) { lineColor = c; }

void Canvas2D::LineWidth(double w) {
  lineWidth = w;
  convStroke.SetWidth(w);
}

void Canvas2D::LineCap(int cap) {
  lineCap = cap;
  convStroke.SetLineCap(cap);
}

void Canvas2D::LineJoin(int join) {
  lineJoin = join;
  convStroke.SetLineJoin(join);
}

void Canvas2D::MasterAlpha(double a) {
  masterAlpha = a;
  updateRasterizerGamma();
}

void Canvas2D::AntiAliasGamma(double g) {
  antiAliasGamma = g;
  updateRasterizerGamma();
}

void Canvas2D::AntiAliasOff(bool off) {
  antiAliasOff = off;
  updateRasterizerGamma();
}

void Canvas2D::HighPrecisionPlainBlend(bool on) {
  // The pixel format is fixed when a renderer is built, so a real change needs a rebuild and a
  // repeated value can skip it.
  if (highPrecisionPlainBlend == on) return;
  highPrecisionPlainBlend = on;
  initializeRendering();
}

bool Canvas2D::PopTransform() {
  if (transformStack.empty()) return false;
  transform = transformStack.back();
  transformStack.pop_back();
  return true;
}

// Subtracting the two transformed points cancels the translation. A uniform scale of 3 gives 3 for
// s = 1; scales of 2 in x and 4 in y give sqrt(20 / 2), about 3.16.
double Canvas2D::WorldToScreenScalar(double s) const {
  double x1 = 0, y1 = 0, x2 = s, y2 = s;
  transform.Transform(&x1, &y1);
  transform.Transform(&x2, &y2);
  return std::hypot(x2 - x1, y2 - y1) / 1.4142135623730951;
}

void Canvas2D::ResetPath() {
  path.RemoveAll();
  hasLastCtrl = false;
}

void Canvas2D::MoveTo(double x, double y) {
  path.MoveTo(x, y);
  hasLastCtrl = false;
}

void Canvas2D::LineTo(double x, double y) {
  path.LineTo(x, y);
  hasLastCtrl = false;
}

void Canvas2D::QuadricCurveTo(double xCtrl, double yCtrl, double xTo, double yTo) {
  path.Curve3(xCtrl, yCtrl, xTo, yTo);
  lastCtrlX = xCtrl;
  lastCtrlY = yCtrl;
  hasLastCtrl = true;
}

void Canvas2D::CubicCurveTo(double xCtrl1, double yCtrl1, double xCtrl2, double yCtrl2, double xTo,
                            double yTo) {
  path.Curve4(xCtrl1, yCtrl1, xCtrl2, yCtrl2, xTo, yTo);
  // Of the two control points, the one next to the end point is kept.
  lastCtrlX = xCtrl2;
  lastCtrlY = yCtrl2;
  hasLastCtrl = true;
}

void Canvas2D::ClosePolygon() { path.ClosePolygon(); }

void Canvas2D::ClipBox(double x1, double y1, double x2, double y2) {
  clipBox = ClipRect{x1, y1, x2, y2};
  // Only the renderers get truncated values, 10.9 becoming 10; clipBox keeps the caller's doubles.
  int ix1 = truncToInt(x1), iy1 = truncToInt(y1);
  int ix2 = truncToInt(x2), iy2 = truncToInt(y2);
  for (auto* ren : {renBase.get(), renBasePre.get(), renBaseComp.get(), renBaseCompPre.get()}) {
    if (ren != nullptr) (void)ren->ClipBox(ix1, iy1, ix2, iy2);
  }
  // The rasteriser clips its lines to the whole pixels the renderers may draw, so that no cell
  // is made outside them and the pixels inside get the coverage they would get without it.
  if (renBase == nullptr) {
    rasterizer.ClipBox(0, 0, rbuf.Width(), rbuf.Height());
    return;
  }
  const RectI& box = renBase->renderer.GetClipBox();
  if (box.X2 < box.X1 || box.Y2 < box.Y1) {
    rasterizer.ClipBox(0, 0, 0, 0);  // the renderers draw nothing
    return;
  }
  // The renderer's box is inclusive while the rasteriser takes edges, so columns 0 to 99 become
  // the range 0 to 100. Adding in double avoids int overflow.
  rasterizer.ClipBox(box.X1, box.Y1, static_cast<double>(box.X2) + 1,
                     static_cast<double>(box.Y2) + 1);
}

// Curves are flattened and strokes built in world units, before the transform, so both converters
// must know how much their output will be magnified.
void Canvas2D::updateApproximationScales() {
  double s = WorldToScreenScalar(1.0);
  convCurve.SetApproximationScale(s);
  convStroke.SetApproximationScale(s);
}

void Canvas2D::DrawPath(int flag) {
  updateApproximationScales();
  switch (flag) {
    case DrawFill:
      renderFill(fillColor);
      break;
    case DrawStroke:
      renderStroke();
      break;
    case DrawFillStroke:
      // The fill goes first so that the stroke lies on top of it.
      renderFill(fillColor);
      renderStroke();
      break;
    case DrawFillLineColor:
      renderFill(lineColor);
      break;
    default:
      break;
  }
}

void Canvas2D::addPathToRasterizer(VertexSource& src) {
  if (path.TotalVertices() == 0) return;
  // The transform comes after the source converters, so a stroke's width is scaled, and skewed,
  // along with its path.
  ConvTransform conv(&src, &transform);
  conv.Rewind(0);
  double x, y;
  for (PathCommand cmd; !IsStop(cmd = conv.Vertex(&x, &y));) rasterizer.AddVertex(cmd, x, y);
}

void Canvas2D::renderFill(Rgba8 c) { renderFillFrom(convCurve, c); }

void Canvas2D::renderFillFrom(VertexSource& src, Rgba8 c) {
  rasterizer.Reset();
  rasterizer.SetFillingRule(evenOddFlag ? FillEvenOdd : FillNonZero);
  addPathToRasterizer(src);
  renderSolid(c);
}

void Canvas2D::renderStroke() {
  rasterizer.Reset();
  // A stroke's outline can overlap itself, and the even-odd rule would punch holes there, so
  // evenOddFlag is ignored.
  rasterizer.SetFillingRule(FillNonZero);
  convStroke.SetWidth(lineWidth);
  convStroke.SetLineCap(lineCap);
  convStroke.SetLineJoin(lineJoin);
  addPathToRasterizer(convStroke);
  renderSolid(lineColor);
}

void Canvas2D::renderSolid(Rgba8 c) {
  baseRendererAdapter* ren = renBase.get();
  if (blendMode != 0 && renBaseComp != nullptr) ren = renBaseComp.get();
  if (ren == nullptr) return;
  c.A = static_cast<uint8_t>(c.A * masterAlphaByte(masterAlpha) / 255);
  RenderScanlinesSolid(rasterizer, *ren, c);
}

void Canvas2D::FillRoundedRectangle(double x, double y, double width, double height,
                                    double radius) {
  ResetPath();
  RoundedRect shape(x, y, x + width, y + height, radius);
  shape.NormalizeRadius();
  shape.SetApproximationScale(1.0);
  shape.Rewind(0);
  double vx, vy;
  bool first = true;
  for (PathCommand cmd; !IsStop(cmd = shape.Vertex(&vx, &vy));) {
    // The first vertex opens the contour whatever its command is. The points go into path itself,
    // so the shape can be stroked afterwards.
    if (first) {
      MoveTo(vx, vy);
      first = false;
    } else if (cmd == CmdLineTo) {
      LineTo(vx, vy);
    } else if (IsEndPoly(cmd)) {
      ClosePolygon();
    }
  }
  // DrawPath(DrawFill) without the curve flattener, which would pass this path of straight
  // lines through unchanged.
  updateApproximationScales();
  renderFillFrom(path, fillColor);
}

}  // namespace orvane::render
