/*
 * Cuts spans, lines and single pixels to the current clip box, then forwards what is left to the
 * pixel format, which does the blending or copying. Spans cut on the left advance their cover and
 * colour arrays by the same count, so each remaining pixel keeps its own values. Changing the box
 * affects only later calls.
 */
#include "render/renderer/renderer_base.h"

#include <algorithm>
#include <utility>

namespace orvane::render {

RendererBase::RendererBase(PixelFormat& pixfmt)
    : pixfmt_(&pixfmt), clipBox_{0, 0, pixfmt.Width() - 1, pixfmt.Height() - 1} {}

bool RendererBase::ClipBox(int x1, int y1, int x2, int y2) {
  // Sorting the corners precedes clamping: on a 100 by 100 target, (50, 40, -10, 5) becomes (0, 5,
  // 50, 40).
  const RectI box{std::max(std::min(x1, x2), 0), std::max(std::min(y1, y2), 0),
                  std::min(std::max(x1, x2), Width() - 1),
                  std::min(std::max(y1, y2), Height() - 1)};
  // Strictly greater: a box one pixel wide or tall is refused like an empty one.
  if (box.X2 > box.X1 && box.Y2 > box.Y1) {
    clipBox_ = box;
    return true;
  }
  // No row is both >= 1 and <= 0, so every later draw stops at its bounds test.
  clipBox_ = RectI{1, 1, 0, 0};
  return false;
}

void RendererBase::BlendSolidHspan(int x, int y, int len, Rgba8 c,
                                   std::span<const uint8_t> covers) {
  if (y < clipBox_.Y1 || y > clipBox_.Y2) return;
  if (x < clipBox_.X1) {
    // With X1 = 10, x = 7 and len = 5, d is 3: two pixels remain, starting at 10 with covers[3].
    const int d = clipBox_.X1 - x;
    len -= d;
    if (len <= 0) return;
    if (covers.data() != nullptr) {
      if (static_cast<size_t>(d) >= covers.size()) return;
      covers = covers.subspan(static_cast<size_t>(d));
    }
    x = clipBox_.X1;
  }
  // The sum is 64-bit so that a large x plus len cannot overflow. A span ending exactly on X2 also
  // enters here and keeps its length.
  if (static_cast<int64_t>(x) + len > clipBox_.X2) {
    len = clipBox_.X2 - x + 1;
    if (len <= 0) return;
  }
  pixfmt_->BlendSolidHspan(x, y, len, c, covers);
}

void RendererBase::BlendColorHspan(int x, int y, int len, std::span<const Rgba8> colors,
                                   std::span<const uint8_t> covers, uint8_t cover) {
  if (y < clipBox_.Y1 || y > clipBox_.Y2) return;
  if (x < clipBox_.X1) {
    const int d = clipBox_.X1 - x;
    len -= d;
    if (len <= 0) return;
    if (static_cast<size_t>(d) >= colors.size()) return;
    colors = colors.subspan(static_cast<size_t>(d));
    if (covers.data() != nullptr) {
      if (static_cast<size_t>(d) >= covers.size()) return;
      covers = covers.subspan(static_cast<size_t>(d));
    }
    x = clipBox_.X1;
  }
  if (static_cast<int64_t>(x) + len > clipBox_.X2) {
    len = clipBox_.X2 - x + 1;
    if (len <= 0) return;
  }
  pixfmt_->BlendColorHspan(x, y, len, colors, covers, cover);
}

void RendererBase::BlendHline(int x1, int y, int x2, Rgba8 c, uint8_t cover) {
  if (y < clipBox_.Y1 || y > clipBox_.Y2) return;
  if (x1 > x2) std::swap(x1, x2);
  // Rejecting lines wholly outside first guarantees that the clamped ends stay ordered and the
  // length is at least 1.
  if (x1 > clipBox_.X2 || x2 < clipBox_.X1) return;
  x1 = std::max(x1, clipBox_.X1);
  x2 = std::min(x2, clipBox_.X2);
  pixfmt_->BlendHline(x1, y, x2 - x1 + 1, c, cover);
}

void RendererBase::BlendPixel(int x, int y, Rgba8 c, uint8_t cover) {
  if (inBox(x, y)) pixfmt_->BlendPixel(x, y, c, cover);
}

void RendererBase::CopyPixel(int x, int y, Rgba8 c) {
  if (inBox(x, y)) pixfmt_->CopyPixel(x, y, c);
}

}  // namespace orvane::render
