#include "ringmod/artwork/ring_bitmap.h"

#include "render/context.h"
#include "ringmod/artwork/caption_style.h"
#include "ringmod/artwork/ring_form.h"

namespace orvane::ringmod {
namespace {

// The bilinear filter of the image pass.
constexpr int bilinearFilter = 1;

}  // namespace

std::span<uint8_t> ringBitmap::paint(int height, bool installer, int requested) {
  if (form.empty()) {
    form = paintRingForm(height, installer);
    rgba.assign(form.size() * 4, 0);
    glyph = -1;
  }
  if (glyph != requested) {
    paintRingDial(form, requested);
    glyph = requested;
  }
  for (size_t i = 0; i < form.size(); ++i) {
    uint8_t* pixel = rgba.data() + i * 4;
    pixel[0] = static_cast<uint8_t>(form[i] >> 16);
    pixel[1] = static_cast<uint8_t>(form[i] >> 8);
    pixel[2] = static_cast<uint8_t>(form[i]);
    pixel[3] = 255;
  }
  return rgba;
}

std::vector<uint8_t> ringBitmap::scale(int width, int height) const {
  const int logicalHeight = static_cast<int>(form.size() / ringLogicalWidth);
  if (width == ringLogicalWidth && height == logicalHeight) return rgba;
  std::unique_ptr<render::Context> ctx = render::NewContext(width, height);
  render::Canvas2D& canvas = ctx->GetCanvas2D();
  canvas.SetImageFilter(bilinearFilter);
  // The image pass only reads its source; the copy gives it the mutable bytes it wraps.
  std::vector<uint8_t> source = rgba;
  const render::Image image =
      render::NewImage(source, ringLogicalWidth, logicalHeight, ringLogicalWidth * 4);
  // The image pass fails only for a missing image or an empty source rectangle.
  (void)canvas.TransformImageSimple(&image, 0, 0, width, height);
  const std::span<const uint8_t> pixels = ctx->Data();
  return {pixels.begin(), pixels.end()};
}

}  // namespace orvane::ringmod
