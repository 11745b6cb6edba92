// Clips every run to an inclusive pixel box inside the target and hands it to the pixel format.
#pragma once

#include <cstdint>
#include <span>

#include "render/basics/rgba8.h"
#include "render/pixfmt/pixel_format.h"
#include "render/renderer/base_renderer.h"

namespace orvane::render {

// Inclusive pixel bounds.
struct RectI {
  int X1 = 0;
  int Y1 = 0;
  int X2 = 0;
  int Y2 = 0;

  friend bool operator==(const RectI&, const RectI&) = default;
};

class RendererBase final : public BaseRenderer {
 public:
  // The clip box starts as the whole target: (0, 0, width - 1, height - 1).
  explicit RendererBase(PixelFormat& pixfmt);

  // Normalises the corners and clamps them to the target. The box is accepted only when
  // X2 > X1 and Y2 > Y1; otherwise it becomes (1, 1, 0, 0), which clips everything away, and
  // the result is false.
  bool ClipBox(int x1, int y1, int x2, int y2);
  const RectI& GetClipBox() const { return clipBox_; }

  void BlendSolidHspan(int x, int y, int len, Rgba8 c, std::span<const uint8_t> covers) override;
  void BlendColorHspan(int x, int y, int len, std::span<const Rgba8> colors,
                       std::span<const uint8_t> covers, uint8_t cover) override;
  void BlendHline(int x1, int y, int x2, Rgba8 c, uint8_t cover) override;
  void BlendPixel(int x, int y, Rgba8 c, uint8_t cover);
  void CopyPixel(int x, int y, Rgba8 c);

  int Width() const { return pixfmt_->Width(); }
  int Height() const { return pixfmt_->Height(); }
  PixelFormat& Pixfmt() const { return *pixfmt_; }

 private:
  bool inBox(int x, int y) const {
    return x >= clipBox_.X1 && y >= clipBox_.Y1 && x <= clipBox_.X2 && y <= clipBox_.Y2;
  }

  PixelFormat* pixfmt_;
  RectI clipBox_;
};

}  // namespace orvane::render
