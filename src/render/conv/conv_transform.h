// Moves the vertices of a source through an affine matrix; other commands pass unchanged.
#pragma once

#include "render/basics/vertex_source.h"
#include "render/transform/trans_affine.h"

namespace orvane::render {

class ConvTransform : public VertexSource {
 public:
  // Borrows both; the matrix is read at every vertex, so later changes to it take effect.
  ConvTransform(VertexSource* src, const TransAffine* trans) : source(src), transformer(trans) {}

  void Attach(VertexSource* src) { source = src; }
  void SetTransformer(const TransAffine* trans) { transformer = trans; }

  void Rewind(unsigned pathId) override { source->Rewind(pathId); }
  PathCommand Vertex(double* x, double* y) override {
    PathCommand cmd = source->Vertex(x, y);
    if (IsVertex(cmd)) transformer->Transform(x, y);
    return cmd;
  }

  VertexSource* source;
  const TransAffine* transformer;
};

}  // namespace orvane::render
