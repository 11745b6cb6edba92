/*
 * Distances are measured one step late: Add checks the pair before the new vertex, so Close has to
 * measure the last one.
 */
#include "render/vcgen/vertex_dist.h"

namespace orvane::render {

void VertexDistSequence::Add(const VertexDist& v) {
  unsigned n = Size();
  if (n > 1 && !(*this)[n - 2].Measure((*this)[n - 1])) RemoveLast();
  PodBVector::Add(v);
}

void VertexDistSequence::Close(bool closed) {
  while (Size() > 1) {
    if ((*this)[Size() - 2].Measure((*this)[Size() - 1])) break;
    // The last vertex replaces the one it coincides with, which keeps the line's end point exact.
    VertexDist last = (*this)[Size() - 1];
    RemoveLast();
    ModifyLast(last);
  }
  if (closed) {
    while (Size() > 1) {
      if ((*this)[Size() - 1].Measure((*this)[0])) break;
      RemoveLast();
    }
  }
}

}  // namespace orvane::render
