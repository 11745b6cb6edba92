// The stroke generator: turns a centre line into the outline of a stroke. An open line becomes
// one polygon (forward side, end cap, backward side, start cap); a closed one becomes two
// (outer counter-clockwise ring and inner clockwise ring).
#pragma once

#include "render/vcgen/math_stroke.h"
#include "render/vcgen/vertex_dist.h"
#include "render/vcgen/vertex_generator.h"

namespace orvane::render {

class VCGenStroke : public VertexGenerator {
 public:
  enum Status : int {
    kInitial = 0,
    kReady = 1,
    kCap1 = 2,
    kCap2 = 3,
    kOutline1 = 4,
    kCloseFirst = 5,
    kOutline2 = 6,
    kOutVertices = 7,
    kEndPoly1 = 8,
    kEndPoly2 = 9,
    kStop = 10,
  };

  void RemoveAll() override;
  void AddVertex(double x, double y, PathCommand cmd) override;
  void PrepareSrc() override;
  void Rewind(unsigned pathId) override;
  PathCommand Vertex(double* x, double* y) override;

  MathStroke stroker;
  VertexDistSequence srcVertices;
  StrokePoints outVertices;
  // Shortening of the line ends; never enabled.
  double shorten = 0;
  bool closed = false;
  int status = kInitial;
  int prevStatus = kInitial;
  unsigned srcVertex = 0;
  unsigned outVertex = 0;
};

}  // namespace orvane::render
