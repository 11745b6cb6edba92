// The image operations of the engine: the filter table and the image pass.
#include <cmath>

#include "render/canvas2d/canvas2d.h"
#include "render/errors.h"
#include "render/image/image_span_generator.h"
#include "render/renderer/renderer_scanline.h"
#include "render/span/span_image_filter_rgba.h"
#include "render/span/span_image_resample_rgba_affine.h"

namespace orvane::render {

void Canvas2D::ImageFilter(int kind) {
  imageFilter = kind;
  // The table object is created even for kind 0, so imageFilterLUT is non-null from the
  // constructor on.
  if (imageFilterLUT == nullptr) imageFilterLUT = std::make_unique<ImageFilterLUT>();
  // Kind 0 (nearest neighbour) keeps the previous table.
  std::unique_ptr<ImageFilterFunction> filter = NewImageFilter(kind);
  if (filter != nullptr) imageFilterLUT->Calculate(*filter, true);
}

Error Canvas2D::TransformImageSimple(const Image* img, double dstX1, double dstY1, double dstX2,
                                     double dstY2) {
  if (img == nullptr) return ErrImageNil;
  return TransformImage(img, 0, 0, img->width, img->height, dstX1, dstY1, dstX2, dstY2);
}

Error Canvas2D::TransformImage(const Image* img, int imgX1, int imgY1, int imgX2, int imgY2,
                               double dstX1, double dstY1, double dstX2, double dstY2) {
  if (img == nullptr) return ErrImageNil;
  // Checked before the path is replaced, so a rejected rectangle leaves the current path as it
  // was.
  if (imgX1 < 0 || imgY1 < 0 || imgX2 > img->width || imgY2 > img->height) {
    return ErrInvalidSourceRect;
  }
  setImagePathRect(dstX1, dstY1, dstX2, dstY2);
  // Top left, top right and bottom right, the same corner order as src in renderImage; the fourth
  // corner follows from these three.
  const double parallelogram[6] = {dstX1, dstY1, dstX2, dstY1, dstX2, dstY2};
  return renderImage(img, imgX1, imgY1, imgX2, imgY2, parallelogram);
}

void Canvas2D::setImagePathRect(double x1, double y1, double x2, double y2) {
  ResetPath();
  MoveTo(x1, y1);
  LineTo(x2, y1);
  LineTo(x2, y2);
  LineTo(x1, y2);
  path.EndPoly(FlagClose);
}

// Picks the sampler by priority: nearest neighbour wins over any resampling setting, then
// resampling, then the table filters, with bilinear as the fallback that needs no table.
std::unique_ptr<ImageSampler> Canvas2D::newImageFilterGenerator(
    imagePixelFormat& source, SpanInterpolatorLinear& interpolator) {
  if (imageFilter == ImageFilterNone) {
    return std::make_unique<SpanImageFilterRGBANN>(source, interpolator);
  }
  const TransAffine& m = interpolator.transformer;
  // The matrix maps screen to source, so a scale above 1 means the image shrinks. An image 100
  // pixels wide drawn 80 wide gives 1.25 and counts as zooming out; drawn 90 wide it gives 1.11
  // and does not.
  bool zoomOut = std::sqrt(m.SX * m.SX + m.SHX * m.SHX) > 1.125 ||
                 std::sqrt(m.SHY * m.SHY + m.SY * m.SY) > 1.125;
  bool resample =
      imageResample == ResampleAlways || (imageResample == ResampleOnZoomOut && zoomOut);
  // Policy 1 forces resampling whatever the resample mode and zoom are.
  if ((resample || affineImageResamplePolicy == 1) && imageFilterLUT != nullptr) {
    auto sampler =
        std::make_unique<SpanImageResampleRGBAAffine>(source, interpolator, *imageFilterLUT);
    sampler->SetScaleLimit(200);
    sampler->SetBlur(1.0, 1.0);
    return sampler;
  }
  if (imageFilter != ImageFilterBilinear && imageFilterLUT != nullptr) {
    // A filter of diameter 2 touches only a 2 x 2 block of source pixels, so it gets its own
    // sampler.
    if (imageFilterLUT->Diameter() == 2) {
      return std::make_unique<SpanImageFilterRGBA2x2>(source, interpolator, *imageFilterLUT);
    }
    return std::make_unique<SpanImageFilterRGBA>(source, interpolator, *imageFilterLUT);
  }
  return std::make_unique<SpanImageFilterRGBABilinear>(source, interpolator);
}

// Rasterises the current path, which TransformImage has set to the destination rectangle, and
// fills it with sampled image pixels instead of one colour.
Error Canvas2D::renderImage(const Image* img, int x1, int y1, int x2, int y2,
                            std::span<const double> parallelogram) {
  if (img == nullptr || img->Data.data() == nullptr) return ErrImageBufferNil;
  if (parallelogram.size() != 6) return ErrParallelogramSize;

  // Source rectangle -> destination parallelogram -> screen; inverted, it maps every target
  // pixel back into the source.
  const double src[6] = {static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                         static_cast<double>(y1), static_cast<double>(x2), static_cast<double>(y2)};
  TransAffine mtx = NewTransAffineParlToParl(src, parallelogram.data());
  mtx.Multiply(transform);
  // Inversion must follow the multiplication, so that the screen transform is undone too. With an
  // identity transform, a 100 x 50 source drawn onto (10, 20)-(210, 120) has scale 2; inverted,
  // the target point (110, 70) maps to (50, 25).
  mtx.Invert();
  // An empty source rectangle or a collapsing transform has no inverse: nothing to draw.
  for (double v : {mtx.SX, mtx.SHY, mtx.SHX, mtx.SY, mtx.TX, mtx.TY}) {
    // This counts as success, not as an error.
    if (!std::isfinite(v)) return Error{};
  }

  rasterizer.Reset();
  rasterizer.SetFillingRule(evenOddFlag ? FillEvenOdd : FillNonZero);
  // The outline passes through the same transform as the matrix above, so shape and image stay
  // aligned.
  addPathToRasterizer(convCurve);

  SpanInterpolatorLinear interpolator(mtx);
  imagePixelFormat source(img);
  std::unique_ptr<ImageSampler> sampler = newImageFilterGenerator(source, interpolator);
  // The generator gets a raw pointer, so sampler must stay alive until the scanlines are rendered.
  imageSpanGenerator generator(sampler.get(), imageBlendMode, imageBlendColor);

  baseRendererAdapter* ren = renBasePre.get();
  if (blendMode != 0 && renBaseCompPre != nullptr) ren = renBaseCompPre.get();
  // Without a target there is nothing to draw into.
  if (ren == nullptr) return Error{};
  RenderScanlinesAA(rasterizer, scanline, *ren, spanAllocator, generator);
  return Error{};
}

}  // namespace orvane::render
