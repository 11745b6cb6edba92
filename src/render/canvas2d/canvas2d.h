// The 2D engine: holds the drawing state (path, colours, transform, line and image settings)
// and runs the render passes over an attached RGBA buffer:
// path store -> curve flattener -> (stroke converter ->) transform -> rasteriser -> scanline
// -> base renderer -> pixel format.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/error.h"
#include "render/basics/rgba8.h"
#include "render/buffer/rendering_buffer.h"
#include "render/canvas2d/base_renderer_adapter.h"
#include "render/conv/conv_curve.h"
#include "render/conv/conv_stroke.h"
#include "render/image/image.h"
#include "render/image/image_filter_lut.h"
#include "render/path/path_storage.h"
#include "render/rasterizer/rasterizer_scanline_aa.h"
#include "render/scanline/scanline_u8.h"
#include "render/span/span_allocator.h"
#include "render/span/span_image_filter.h"
#include "render/transform/trans_affine.h"

namespace orvane::render {

// The flags of DrawPath; any other value only updates the approximation scales.
enum DrawPathFlag : int {
  DrawFill = 0,
  DrawStroke = 1,
  DrawFillStroke = 2,
  DrawFillLineColor = 3,
};

// Resampling of the image pass: never, always, or only when the image is made smaller.
enum ImageResampleMode : int { NoResample = 0, ResampleAlways = 1, ResampleOnZoomOut = 2 };

struct ClipRect {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

class Canvas2D {
 public:
  static constexpr Rgba8 kWhite{255, 255, 255, 255};
  static constexpr Rgba8 kBlack{0, 0, 0, 255};

  // A new engine has no target: every draw is a no-op until Attach.
  Canvas2D();
  Canvas2D(const Canvas2D&) = delete;
  Canvas2D& operator=(const Canvas2D&) = delete;

  // Draws into buf from now on and restores the defaults: identity transform, line width 1,
  // black line and white fill colour, round caps and joins, bilinear image filter, clip box
  // covering the buffer, master alpha and gamma 1, blend mode 0.
  void Attach(std::span<uint8_t> buf, int width, int height, int stride);

  // Colours and line settings.
  void FillColor(Rgba8 c);
  void LineColor(Rgba8 c);
  Rgba8 GetFillColor() const { return fillColor; }
  Rgba8 GetLineColor() const { return lineColor; }
  void LineWidth(double w);
  double GetLineWidth() const { return lineWidth; }
  void LineCap(int cap);
  void LineJoin(int join);
  // Scales the alpha of every fill and stroke (0...1) and reshapes the coverage.
  void MasterAlpha(double a);
  void AntiAliasGamma(double g);
  void AntiAliasOff(bool off);
  void EvenOdd(bool evenOdd) { evenOddFlag = evenOdd; }
  // 0 selects the plain renderers, anything else the composite ones where they exist.
  void BlendMode(int mode) { blendMode = mode; }
  // Selects the higher-precision straight blender for solid fills.
  void HighPrecisionPlainBlend(bool on);

  // The world-to-screen transform, applied when a path is rendered.
  const TransAffine& GetTransform() const { return transform; }
  void SetTransform(const TransAffine& m) { transform = m; }
  void ResetTransform() { transform.Reset(); }
  void PushTransform() { transformStack.push_back(transform); }
  // Restores the last pushed transform; false when none was pushed.
  bool PopTransform();
  // The length of s world units on screen (the diagonal's length divided by the square root of
  // 2).
  double WorldToScreenScalar(double s) const;

  // The path.
  void ResetPath();
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void QuadricCurveTo(double xCtrl, double yCtrl, double xTo, double yTo);
  void CubicCurveTo(double xCtrl1, double yCtrl1, double xCtrl2, double yCtrl2, double xTo,
                    double yTo);
  void ClosePolygon();
  const PathBase& Path() const { return path; }

  // Renders the path; the path stays for further passes.
  void DrawPath(int flag);
  // Replaces the path by a rounded rectangle from corner (x, y) to (x + width, y + height) with
  // all corner radii `radius` (normalised to fit) and fills it.
  void FillRoundedRectangle(double x, double y, double width, double height, double radius);
  void ClipBox(double x1, double y1, double x2, double y2);
  const ClipRect& GetClipBox() const { return clipBox; }

  // Image settings.
  void ImageFilter(int kind);
  void SetImageFilter(int kind) { ImageFilter(kind); }
  int GetImageFilter() const { return imageFilter; }
  const ImageFilterLUT* GetImageFilterLUT() const { return imageFilterLUT.get(); }
  void ImageResample(int mode) { imageResample = mode; }
  void AffineImageResamplePolicy(int policy) { affineImageResamplePolicy = policy; }
  void ImageBlendMode(int mode) { imageBlendMode = mode; }
  void ImageBlendColor(Rgba8 c) { imageBlendColor = c; }

  // Draws the source rectangle (imgX1, imgY1)-(imgX2, imgY2) of img onto the destination
  // rectangle (through the transform). Errors: ErrImageNil, ErrInvalidSourceRect.
  Error TransformImage(const Image* img, int imgX1, int imgY1, int imgX2, int imgY2, double dstX1,
                       double dstY1, double dstX2, double dstY2);
  // The whole image onto the destination rectangle.
  Error TransformImageSimple(const Image* img, double dstX1, double dstY1, double dstX2,
                             double dstY2);

  // The state, in the order it is declared.
  RenderingBuffer rbuf;
  ClipRect clipBox;
  int blendMode = 0;
  int imageBlendMode = 3;
  Rgba8 imageBlendColor{0, 0, 0, 255};
  ScanlineU8 scanline;
  RasterizerScanlineAA rasterizer;
  // The pixel formats with their renderers; the composite ones do not exist in this build.
  std::unique_ptr<baseRendererAdapter> renBase;
  std::unique_ptr<baseRendererAdapter> renBasePre;
  std::unique_ptr<baseRendererAdapter> renBaseComp;
  std::unique_ptr<baseRendererAdapter> renBaseCompPre;
  double masterAlpha = 1.0;
  double antiAliasGamma = 1.0;
  bool antiAliasOff = false;
  bool highPrecisionPlainBlend = false;
  Rgba8 fillColor = kWhite;
  Rgba8 lineColor = kBlack;
  int lineCap = RoundCap;
  int lineJoin = RoundJoin;
  double lineWidth = 1.0;
  int imageFilter = 1;
  int imageResample = NoResample;
  int affineImageResamplePolicy = 0;
  std::unique_ptr<ImageFilterLUT> imageFilterLUT;
  bool evenOddFlag = false;
  PathBase path;
  TransAffine transform;
  std::vector<TransAffine> transformStack;
  ConvCurve convCurve;
  ConvStroke convStroke;
  SpanAllocator spanAllocator{256};
  double lastCtrlX = 0;
  double lastCtrlY = 0;
  bool hasLastCtrl = false;

 private:
  void initializeRendering();
  void updateRasterizerGamma();
  void updateApproximationScales();
  void addPathToRasterizer(VertexSource& src);
  void renderFill(Rgba8 c);
  void renderFillFrom(VertexSource& src, Rgba8 c);
  void renderStroke();
  void renderSolid(Rgba8 c);
  void setImagePathRect(double x1, double y1, double x2, double y2);
  Error renderImage(const Image* img, int x1, int y1, int x2, int y2,
                    std::span<const double> parallelogram);
  std::unique_ptr<ImageSampler> newImageFilterGenerator(imagePixelFormat& source,
                                                        SpanInterpolatorLinear& interpolator);
};

}  // namespace orvane::render
