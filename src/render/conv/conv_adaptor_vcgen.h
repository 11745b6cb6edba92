// Feeds the contours of a source one by one into a vertex generator and yields its output.
#pragma once

#include "render/basics/vertex_source.h"
#include "render/vcgen/vertex_generator.h"

namespace orvane::render {

class ConvAdaptorVCGen : public VertexSource {
 public:
  ConvAdaptorVCGen(VertexSource* src, VertexGenerator* gen) : source(src), generator(gen) {}

  void Attach(VertexSource* src) { source = src; }

  void Rewind(unsigned pathId) override;
  PathCommand Vertex(double* x, double* y) override;

  VertexSource* source;
  VertexGenerator* generator;
  int status = kInitial;
  PathCommand lastCmd = CmdStop;
  double startX = 0;
  double startY = 0;

 private:
  enum : int { kInitial = 0, kAccumulate = 1, kGenerate = 2 };
};

}  // namespace orvane::render
