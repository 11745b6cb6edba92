#include "render/rasterizer/rasterizer_clipper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "render/rasterizer/int_conv.h"

namespace orvane::render {
namespace {

enum : unsigned { kRight = 1, kBelow = 2, kLeft = 4, kAbove = 8 };

// Where the line from (a, oa) to (b, ob) meets the value c on the first axis (c between a and b,
// a != b): the other coordinate, interpolated from the end nearer to c so that a far end does
// not swamp it, and halved first so that the arithmetic stays finite for any finite operands.
double crossAt(double a, double oa, double b, double ob, double c) {
  if (std::fabs(c - a) > std::fabs(c - b)) {
    std::swap(a, b);
    std::swap(oa, ob);
  }
  const double t = std::clamp((c * 0.5 - a * 0.5) / (b * 0.5 - a * 0.5), 0.0, 1.0);
  const double o = oa + (ob * 0.5 - oa * 0.5) * (2 * t);
  return std::clamp(o, std::min(oa, ob), std::max(oa, ob));
}

void line(RasterizerCellsAASimple& sink, double x1, double y1, double x2, double y2) {
  sink.Line(IntConv::Upscale(x1), IntConv::Upscale(y1), IntConv::Upscale(x2), IntConv::Upscale(y2));
}

}  // namespace

void RasterizerSlNoClip::MoveTo(double x, double y) {
  x1_ = IntConv::Upscale(x);
  y1_ = IntConv::Upscale(y);
}

void RasterizerSlNoClip::LineTo(RasterizerCellsAASimple& sink, double x, double y) {
  const int64_t x2 = IntConv::Upscale(x), y2 = IntConv::Upscale(y);
  sink.Line(x1_, y1_, x2, y2);
  x1_ = x2;
  y1_ = y2;
}

void RasterizerSlClip::ClipBox(double x1, double y1, double x2, double y2) {
  boxX1_ = std::min(x1, x2);
  boxX2_ = std::max(x1, x2);
  boxY1_ = std::min(y1, y2);
  boxY2_ = std::max(y1, y2);
  clipping_ = true;
}

unsigned RasterizerSlClip::flags(double x, double y) const {
  return (x > boxX2_ ? kRight : 0u) | (y > boxY2_ ? kBelow : 0u) | (x < boxX1_ ? kLeft : 0u) |
         (y < boxY1_ ? kAbove : 0u);
}

void RasterizerSlClip::MoveTo(double x, double y) {
  x1_ = x;
  y1_ = y;
  sx1_ = IntConv::Upscale(x);
  sy1_ = IntConv::Upscale(y);
  f1_ = clipping_ ? flags(x, y) : 0;
}

void RasterizerSlClip::LineTo(RasterizerCellsAASimple& sink, double x, double y) {
  double x1 = x1_, y1 = y1_, x2 = x, y2 = y;
  const int64_t sx1 = sx1_, sy1 = sy1_;
  const unsigned f1 = f1_;
  const unsigned f2 = clipping_ ? flags(x, y) : 0;
  x1_ = x;
  y1_ = y;
  sx1_ = IntConv::Upscale(x);
  sy1_ = IntConv::Upscale(y);
  f1_ = f2;
  if ((f1 | f2) == 0) {
    // Inside: exactly the line the pass-through clipper hands on.
    sink.Line(sx1, sy1, sx1_, sy1_);
    return;
  }
  // Wholly above or wholly below: no row of the box is touched.
  if ((f1 & f2 & (kAbove | kBelow)) != 0) return;
  // Cut to the rows of the box; y1 != y2 here whenever a cut is needed.
  if ((f1 | f2) & (kAbove | kBelow)) {
    const double ox1 = x1, oy1 = y1, ox2 = x2, oy2 = y2;
    auto cut = [&](double& px, double& py) {
      const double edge = py < boxY1_ ? boxY1_ : (py > boxY2_ ? boxY2_ : py);
      if (edge == py) return;
      px = crossAt(oy1, ox1, oy2, ox2, edge);
      py = edge;
    };
    cut(x1, y1);
    cut(x2, y2);
  }
  lineInRows(sink, x1, y1, x2, y2);
}

void RasterizerSlClip::lineInRows(RasterizerCellsAASimple& sink, double x1, double y1, double x2,
                                  double y2) const {
  // The Y where the line meets an edge X, kept between the line's end Ys.
  auto yAt = [&](double edge) { return crossAt(x1, y1, x2, y2, edge); };
  auto side = [&](double xx) { return xx < boxX1_ ? -1 : (xx > boxX2_ ? 1 : 0); };
  auto edgeX = [&](int s, double xx) { return s < 0 ? boxX1_ : (s > 0 ? boxX2_ : xx); };
  const int s1 = side(x1), s2 = side(x2);
  if (s1 == s2) {
    line(sink, edgeX(s1, x1), y1, edgeX(s2, x2), y2);
    return;
  }
  // Cut points in the order met from (x1, y1): the edge of the start's side, then the edge of
  // the end's side; a side inside the box has no cut.
  double px = x1, py = y1;
  int ps = s1;
  for (const int s : {s1, s2}) {
    if (s == 0) continue;
    const double ex = s < 0 ? boxX1_ : boxX2_;
    const double ey = yAt(ex);
    line(sink, edgeX(ps, px), py, ex, ey);
    px = ex;
    py = ey;
    ps = 0;
  }
  line(sink, px, py, edgeX(s2, x2), y2);
}

}  // namespace orvane::render
