// Test helper: reads a whole vertex source into a list and measures its polygons.
#pragma once

#include <cmath>
#include <vector>

#include "render/basics/vertex_source.h"

namespace orvane::render::testing {

struct CapturedVertex {
  double x = 0;
  double y = 0;
  PathCommand cmd = CmdStop;
};

// Every vertex up to (not including) CmdStop; at most `limit` to stop runaway sources.
inline std::vector<CapturedVertex> Capture(VertexSource& src, unsigned pathId = 0,
                                           size_t limit = 100000) {
  std::vector<CapturedVertex> out;
  src.Rewind(pathId);
  for (size_t i = 0; i < limit; ++i) {
    CapturedVertex v;
    v.cmd = src.Vertex(&v.x, &v.y);
    if (IsStop(v.cmd)) break;
    out.push_back(v);
  }
  return out;
}

// The polygons of a captured stream: each starts at a move-to and holds its vertices.
inline std::vector<std::vector<CapturedVertex>> Polygons(const std::vector<CapturedVertex>& vs) {
  std::vector<std::vector<CapturedVertex>> polys;
  for (const CapturedVertex& v : vs) {
    if (IsMoveTo(v.cmd)) polys.emplace_back();
    if (IsVertex(v.cmd) && !polys.empty()) polys.back().push_back(v);
  }
  return polys;
}

// Signed shoelace area (positive for counter-clockwise in a y-up frame).
inline double SignedArea(const std::vector<CapturedVertex>& poly) {
  double a = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const CapturedVertex& p = poly[i];
    const CapturedVertex& q = poly[(i + 1) % poly.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// Distance from p to the segment a-b.
inline double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay;
  double len2 = dx * dx + dy * dy;
  double t = len2 == 0 ? 0 : ((px - ax) * dx + (py - ay) * dy) / len2;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Distance from p to a polyline.
inline double PolylineDistance(double px, double py, const std::vector<CapturedVertex>& line) {
  double best = INFINITY;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    best = std::fmin(best,
                     SegmentDistance(px, py, line[i].x, line[i].y, line[i + 1].x, line[i + 1].y));
  }
  return best;
}

}  // namespace orvane::render::testing
