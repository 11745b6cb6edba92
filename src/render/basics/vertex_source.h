// A source of vertices: Rewind, then Vertex until it returns CmdStop.
#pragma once

#include "render/basics/path_command.h"

namespace orvane::render {

class VertexSource {
 public:
  virtual ~VertexSource() = default;
  virtual void Rewind(unsigned pathId) = 0;
  // Writes the point of a vertex command into x and y and returns the command.
  virtual PathCommand Vertex(double* x, double* y) = 0;
};

}  // namespace orvane::render
