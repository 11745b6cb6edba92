// Drawing operations from outside: a small target, then a program of path, transform, clip,
// stroke and image operations whose numbers range from ordinary pixel coordinates to the
// hostile ones (not-a-number, infinities, values near 1e9 and near the double range). Any memory
// error, undefined behaviour, exception or hang is a crash, and so is a cell made outside the
// target: the rasteriser clips to the target, so its work stays bounded by the target's size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "fail.h"
#include "render/context.h"

namespace {

// Reads the input front to back; past the end everything reads as zero.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Mostly ordinary coordinates around a 64-pixel target, sometimes hostile ones.
  double Number() {
    static constexpr double kSpecial[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        1e300,
        -1e300,
        1e9,
        -1e9,
        600000,
        -600000,
        8.4e6,
        1e-300,
        0.5,
        -0.0,
        2147483648.0,
    };
    const uint8_t b = Byte();
    if (b < 224) return (static_cast<int>(b) - 32) + Byte() / 256.0;
    if (b < 240) return kSpecial[b - 224];
    double v = 0;
    uint8_t raw[sizeof v];
    for (uint8_t& r : raw) r = Byte();
    std::memcpy(&v, raw, sizeof v);
    return v;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Every cell lies inside the target: columns 0...width and rows 0...height (an edge on the far
// border of the target counts as the pixel beyond it).
void checkCells(orvane::render::Context& ctx) {
  const auto& outline = ctx.GetCanvas2D().rasterizer.Outline();
  if (outline.TotalCells() == 0) return;
  if (outline.MinX() < 0 || outline.MinY() < 0 || outline.MaxX() > ctx.Width() ||
      outline.MaxY() > ctx.Height()) {
    orvane::fuzz::Fail("a cell outside the target");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvane::render;
  // The work of a draw is bounded by the target and by the path, whose curves are bounded in
  // steps; these bound the draws and the path, and so the input's time (well below the run's
  // per-input limit under the sanitizers). Operations beyond them are read and skipped.
  constexpr int kMaxOperations = 64;
  constexpr int kMaxDraws = 16;
  constexpr int kMaxCurvesPerPath = 8;
  constexpr int kMaxImagePasses = 2;
  int draws = 0, curves = 0, imagePasses = 0;
  auto mayDraw = [&] { return ++draws <= kMaxDraws; };
  auto mayAddCurve = [&] { return ++curves <= kMaxCurvesPerPath; };
  auto mayPassImage = [&] { return ++imagePasses <= kMaxImagePasses && mayDraw(); };
  Reader in(data, size);
  const int width = in.Byte() % 65;
  const int height = in.Byte() % 65;
  Context ctx(width, height);
  Canvas2D& engine = ctx.GetCanvas2D();
  // A small source image from the input for the image operations.
  const int imgW = in.Byte() % 5, imgH = in.Byte() % 5;
  std::vector<uint8_t> pixels(static_cast<size_t>(imgW) * imgH * 4);
  for (uint8_t& p : pixels) p = in.Byte();
  const Image image = NewImage(pixels, imgW, imgH, imgW * 4);

  for (int op = 0; op < kMaxOperations && !in.Done(); ++op) {
    switch (in.Byte() % 20) {
      case 0:
        ctx.BeginPath();
        curves = 0;
        break;
      case 1:
      case 2: {
        const double x = in.Number(), y = in.Number();
        ctx.MoveTo(x, y);
        break;
      }
      case 3:
      case 4:
      case 5: {
        const double x = in.Number(), y = in.Number();
        ctx.LineTo(x, y);
        break;
      }
      case 6: {
        const double cx = in.Number(), cy = in.Number(), x = in.Number(), y = in.Number();
        if (mayAddCurve()) ctx.QuadricCurveTo(cx, cy, x, y);
        break;
      }
      case 7: {
        const double c1x = in.Number(), c1y = in.Number(), c2x = in.Number(), c2y = in.Number();
        const double x = in.Number(), y = in.Number();
        if (mayAddCurve()) ctx.CubicCurveTo(c1x, c1y, c2x, c2y, x, y);
        break;
      }
      case 8:
        ctx.ClosePath();
        break;
      case 9:
      case 10:
        if (!mayDraw()) break;
        ctx.Fill();
        checkCells(ctx);
        break;
      case 11:
        ctx.SetLineWidth(in.Number());
        if (!mayDraw()) break;
        ctx.Stroke();
        checkCells(ctx);
        break;
      case 12: {
        TransAffine m;
        m.SX = in.Number();
        m.SHY = in.Number();
        m.SHX = in.Number();
        m.SY = in.Number();
        m.TX = in.Number();
        m.TY = in.Number();
        engine.SetTransform(m);
        break;
      }
      case 13:
        engine.ResetTransform();
        break;
      case 14: {
        const double x1 = in.Number(), y1 = in.Number(), x2 = in.Number(), y2 = in.Number();
        engine.ClipBox(x1, y1, x2, y2);
        break;
      }
      case 15: {
        const double x = in.Number(), y = in.Number(), w = in.Number(), h = in.Number();
        const double r = in.Number();
        if (!mayDraw()) break;
        ctx.FillRoundedRectangle(x, y, w, h, r);
        curves = 0;
        checkCells(ctx);
        break;
      }
      case 16: {
        const double x1 = in.Number(), y1 = in.Number(), x2 = in.Number(), y2 = in.Number();
        if (!mayPassImage()) break;
        (void)engine.TransformImageSimple(&image, x1, y1, x2, y2);
        curves = 0;
        checkCells(ctx);
        break;
      }
      case 17: {
        const int sx1 = in.Byte() % 6, sy1 = in.Byte() % 6, sx2 = in.Byte() % 6;
        const int sy2 = in.Byte() % 6;
        const double x1 = in.Number(), y1 = in.Number(), x2 = in.Number(), y2 = in.Number();
        if (!mayPassImage()) break;
        (void)engine.TransformImage(&image, sx1, sy1, sx2, sy2, x1, y1, x2, y2);
        curves = 0;
        checkCells(ctx);
        break;
      }
      case 18:
        ctx.SetColor(Color{in.Byte(), in.Byte(), in.Byte(), in.Byte()});
        engine.EvenOdd(in.Byte() & 1);
        break;
      case 19:
        engine.MasterAlpha(in.Number());
        engine.ImageFilter(in.Byte() % 18);
        engine.ImageResample(in.Byte() % 3);
        break;
    }
  }
  return 0;
}
