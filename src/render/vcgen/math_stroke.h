// Stroke geometry: the outline points of caps and joins for a stroke of some width.
#pragma once

#include "render/array/pod_bvector.h"
#include "render/basics/point.h"
#include "render/vcgen/vertex_dist.h"

namespace orvane::render {

enum LineCap : int { ButtCap = 0, SquareCap = 1, RoundCap = 2 };
enum LineJoin : int {
  MiterJoin = 0,
  MiterJoinRevert = 1,
  RoundJoin = 2,
  BevelJoin = 3,
  MiterJoinRound = 4
};
enum InnerJoin : int { InnerBevel = 0, InnerMiter = 1, InnerJag = 2, InnerRound = 3 };

using StrokePoints = PodBVector<PointD, 6>;

class MathStroke {
 public:
  // w is half the stroke width; a negative width strokes on the other side of the line.
  void SetWidth(double w);
  double Width() const { return width; }
  void SetLineCap(int cap) { lineCap = cap; }
  void SetLineJoin(int join) { lineJoin = join; }
  void SetInnerJoin(int join) { innerJoin = join; }
  void SetMiterLimit(double limit) { miterLimit = limit; }
  void SetInnerMiterLimit(double limit) { innerMiterLimit = limit; }
  void SetApproximationScale(double s) { approxScale = s; }

  // The cap at v0 of the segment v0 -> v1 of length len, replacing the points in out.
  void CalcCap(StrokePoints& out, const VertexDist& v0, const VertexDist& v1, double len) const;
  // The join at v1 of v0 -> v1 (length len1) and v1 -> v2 (length len2), replacing out.
  void CalcJoin(StrokePoints& out, const VertexDist& v0, const VertexDist& v1, const VertexDist& v2,
                double len1, double len2) const;

  double width = 0.5;
  double widthAbs = 0.5;
  double widthEps = 0.5 / 1024.0;
  int widthSign = 1;
  double miterLimit = 4.0;
  double innerMiterLimit = 1.01;
  double approxScale = 1.0;
  int lineCap = ButtCap;
  int lineJoin = MiterJoin;
  int innerJoin = InnerMiter;

 private:
  void calcArc(StrokePoints& out, double x, double y, double dx1, double dy1, double dx2,
               double dy2) const;
  void calcMiter(StrokePoints& out, const VertexDist& v0, const VertexDist& v1,
                 const VertexDist& v2, double dx1, double dy1, double dx2, double dy2, int join,
                 double limit, double dbevel) const;
};

}  // namespace orvane::render
