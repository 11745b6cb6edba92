// Vertices with the distance to the next one, in a sequence that drops coincident vertices.
#pragma once

#include <cmath>

#include "render/array/pod_bvector.h"

namespace orvane::render {

// Vertices closer than this count as one.
inline constexpr double kVertexDistEpsilon = 1e-14;

struct VertexDist {
  double X = 0;
  double Y = 0;
  double Dist = 0;

  // Stores the distance to next; false when the two coincide.
  bool Measure(const VertexDist& next) {
    Dist = std::hypot(next.X - X, next.Y - Y);
    return Dist > kVertexDistEpsilon;
  }
};

class VertexDistSequence : public PodBVector<VertexDist, 6> {
 public:
  // Appends v, first dropping the last vertex when it coincides with the one before it.
  void Add(const VertexDist& v);
  // Merges coincident vertices at the end; a closed sequence also drops last vertices that
  // coincide with the first and measures the closing edge.
  void Close(bool closed);
};

}  // namespace orvane::render
