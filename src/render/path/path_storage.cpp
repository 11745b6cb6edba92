/*
 * Records drawing calls as point-plus-command entries in one growing array and plays them back in
 * the order they were added. A curve takes two or three consecutive entries with the same command,
 * so a reader must consume them as a group. Reading moves a single shared cursor, so two readers
 * cannot walk the same path independently.
 */
#include "render/path/path_storage.h"

namespace orvane::render {

void PathBase::RemoveAll() {
  vertices.RemoveAll();
  iterator = 0;
}

void PathBase::MoveTo(double x, double y) { vertices.AddVertex(x, y, CmdMoveTo); }

void PathBase::LineTo(double x, double y) { vertices.AddVertex(x, y, CmdLineTo); }

void PathBase::Curve3(double xCtrl, double yCtrl, double xTo, double yTo) {
  vertices.AddVertex(xCtrl, yCtrl, CmdCurve3);
  vertices.AddVertex(xTo, yTo, CmdCurve3);
}

void PathBase::Curve4(double xCtrl1, double yCtrl1, double xCtrl2, double yCtrl2, double xTo,
                      double yTo) {
  vertices.AddVertex(xCtrl1, yCtrl1, CmdCurve4);
  vertices.AddVertex(xCtrl2, yCtrl2, CmdCurve4);
  vertices.AddVertex(xTo, yTo, CmdCurve4);
}

// The stored point is a 0, 0 placeholder, and LastVertex returns it as such.
void PathBase::EndPoly(PathCommand flags) {
  if (IsVertex(LastCommand())) vertices.AddVertex(0, 0, CmdEndPoly | flags);
}

PathCommand PathBase::LastCommand() const {
  unsigned n = vertices.TotalVertices();
  return n == 0 ? CmdStop : vertices.Command(n - 1);
}

PathCommand PathBase::LastVertex(double* x, double* y) const {
  unsigned n = vertices.TotalVertices();
  if (n == 0) {
    *x = *y = 0;
    return CmdStop;
  }
  return vertices.Vertex(n - 1, x, y);
}

// At the end the cursor stays put, so vertices appended later are still read.
PathCommand PathBase::NextVertex(double* x, double* y) {
  if (iterator >= vertices.TotalVertices()) {
    *x = *y = 0;
    return CmdStop;
  }
  return vertices.Vertex(iterator++, x, y);
}

}  // namespace orvane::render
