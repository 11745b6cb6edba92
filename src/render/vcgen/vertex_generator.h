// A vertex generator collects one contour through AddVertex and then yields vertices of its own
// (a stroke outline, say) through Rewind and Vertex.
#pragma once

#include "render/basics/path_command.h"

namespace orvane::render {

class VertexGenerator {
 public:
  virtual ~VertexGenerator() = default;
  virtual void RemoveAll() = 0;
  virtual void AddVertex(double x, double y, PathCommand cmd) = 0;
  // Readies the collected contour for output (the first Rewind does it as well).
  virtual void PrepareSrc() = 0;
  virtual void Rewind(unsigned pathId) = 0;
  virtual PathCommand Vertex(double* x, double* y) = 0;
};

}  // namespace orvane::render
