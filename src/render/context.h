// The drawing context: a canvas that owns an RGBA pixel buffer (4 bytes per pixel R, G, B, A,
// rows top to bottom, width x 4 bytes each; all zero when new) and draws into it with the 2D
// engine.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "render/canvas2d/canvas2d.h"
#include "render/color.h"
#include "render/image/image.h"

namespace orvane::render {

class Context {
 public:
  // Negative sizes count as 0. The fill and line colours start black, the line width 1.
  Context(int width, int height);
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The image over the context's own bytes: writes into its Data and engine drawing meet in
  // one buffer.
  Image& GetImage() { return image_; }
  const Image& GetImage() const { return image_; }
  Canvas2D& GetCanvas2D() { return canvas2d_; }
  std::span<uint8_t> Data() { return bytes_; }
  std::span<const uint8_t> Data() const { return bytes_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Sets both the fill and the line colour.
  void SetColor(Color c);
  void SetLineWidth(double w);
  double LineWidth() const { return lineWidth_; }

  void BeginPath() { canvas2d_.ResetPath(); }
  void MoveTo(double x, double y) { canvas2d_.MoveTo(x, y); }
  void LineTo(double x, double y) { canvas2d_.LineTo(x, y); }
  void QuadricCurveTo(double xCtrl, double yCtrl, double xTo, double yTo) {
    canvas2d_.QuadricCurveTo(xCtrl, yCtrl, xTo, yTo);
  }
  void CubicCurveTo(double xCtrl1, double yCtrl1, double xCtrl2, double yCtrl2, double xTo,
                    double yTo) {
    canvas2d_.CubicCurveTo(xCtrl1, yCtrl1, xCtrl2, yCtrl2, xTo, yTo);
  }
  void ClosePath() { canvas2d_.ClosePolygon(); }
  // Fills the path with the fill colour (non-zero winding); the path stays.
  void Fill() { canvas2d_.DrawPath(DrawFill); }
  // Strokes the path with the line colour and width, round caps and joins; the path stays.
  void Stroke() { canvas2d_.DrawPath(DrawStroke); }
  void FillRoundedRectangle(double x, double y, double width, double height, double radius) {
    canvas2d_.FillRoundedRectangle(x, y, width, height, radius);
  }

 private:
  std::vector<uint8_t> bytes_;
  Canvas2D canvas2d_;
  Image image_;
  int width_;
  int height_;
  double lineWidth_ = 1.0;
};

std::unique_ptr<Context> NewContext(int width, int height);

}  // namespace orvane::render
