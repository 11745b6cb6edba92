/*
 * Allocates a zeroed pixel buffer that the 2D engine and the image share, both with rows of width
 * x 4 bytes. bytes_ must not be resized after construction, because the engine keeps a span into
 * it.
 */
#include "render/context.h"

namespace orvane::render {
namespace {

Rgba8 toRgba8(Color c) { return Rgba8{c.R, c.G, c.B, c.A}; }

}  // namespace

Context::Context(int width, int height)
    : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height) {
  // Widening before the multiplication keeps the byte count from overflowing int.
  bytes_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
  canvas2d_.Attach(bytes_, width_, height_, width_ * 4);
  image_ = NewImage(bytes_, width_, height_, width_ * 4);
  lineWidth_ = 1.0;
  SetColor(Black);
  canvas2d_.LineWidth(1.0);
}

void Context::SetColor(Color c) {
  canvas2d_.FillColor(toRgba8(c));
  canvas2d_.LineColor(toRgba8(c));
}

void Context::SetLineWidth(double w) {
  lineWidth_ = w;
  canvas2d_.LineWidth(w);
}

std::unique_ptr<Context> NewContext(int width, int height) {
  return std::make_unique<Context>(width, height);
}

}  // namespace orvane::render
