// The path store: vertices with their commands, as the drawing calls append them.
#pragma once

#include <cstdint>
#include <vector>

#include "render/basics/path_command.h"
#include "render/basics/vertex_source.h"

namespace orvane::render {

struct VertexD {
  double X = 0;
  double Y = 0;
  uint8_t Cmd = CmdStop;
};

// A growable array of vertices; emptying it keeps its capacity.
class VertexStlStorage {
 public:
  void RemoveAll() { vertices.clear(); }
  void AddVertex(double x, double y, PathCommand cmd) {
    vertices.push_back(VertexD{x, y, static_cast<uint8_t>(cmd)});
  }
  unsigned TotalVertices() const { return static_cast<unsigned>(vertices.size()); }
  // The vertex at idx: its point into x, y, and its command.
  PathCommand Vertex(unsigned idx, double* x, double* y) const {
    const VertexD& v = vertices[idx];
    *x = v.X;
    *y = v.Y;
    return v.Cmd;
  }
  PathCommand Command(unsigned idx) const { return vertices[idx].Cmd; }

  std::vector<VertexD> vertices;
};

// A path over a vertex storage, readable as a vertex source: Rewind(pathId) moves the read
// position to the vertex index pathId.
class PathBase : public VertexSource {
 public:
  void RemoveAll();
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  // A quadratic Bézier segment: control point, then end point, both with CmdCurve3.
  void Curve3(double xCtrl, double yCtrl, double xTo, double yTo);
  // A cubic Bézier segment: two control points, then end point, all with CmdCurve4.
  void Curve4(double xCtrl1, double yCtrl1, double xCtrl2, double yCtrl2, double xTo, double yTo);
  // Ends the current polygon with the given flags, unless the last command is not a vertex.
  void EndPoly(PathCommand flags);
  void ClosePolygon() { EndPoly(FlagClose); }

  unsigned TotalVertices() const { return vertices.TotalVertices(); }
  // The last stored command; CmdStop when the path is empty.
  PathCommand LastCommand() const;
  // The last stored vertex; CmdStop (and 0, 0) when the path is empty.
  PathCommand LastVertex(double* x, double* y) const;

  void Rewind(unsigned pathId) override { iterator = pathId; }
  PathCommand Vertex(double* x, double* y) override { return NextVertex(x, y); }
  PathCommand NextVertex(double* x, double* y);

  VertexStlStorage vertices;
  unsigned iterator = 0;
};

}  // namespace orvane::render
