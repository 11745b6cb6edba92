/*
 * Yields a stroke's outline point by point from a state machine over the collected centre line.
 * The cap and outline states fill outVertices through the stroker; kOutVertices then hands out one
 * point per Vertex call and goes back to prevStatus when the list is used up. The first Rewind or
 * Vertex after AddVertex closes the sequence, which measures the last of the distances that caps
 * and joins divide by.
 */
#include "render/vcgen/vcgen_stroke.h"

namespace orvane::render {

void VCGenStroke::RemoveAll() {
  srcVertices.RemoveAll();
  closed = false;
  status = kInitial;
}

void VCGenStroke::AddVertex(double x, double y, PathCommand cmd) {
  status = kInitial;
  if (IsMoveTo(cmd)) {
    srcVertices.ModifyLast(VertexDist{x, y, 0});
  } else if (IsVertex(cmd)) {
    srcVertices.Add(VertexDist{x, y, 0});
  } else {
    closed = (cmd & FlagClose) != 0;
  }
}

void VCGenStroke::PrepareSrc() {
  // Merging runs once per collected contour, and a later Rewind replays the result. Fewer than
  // three remaining vertices cannot form a ring, so they are stroked as an open line.
  if (status == kInitial) {
    srcVertices.Close(closed);
    if (srcVertices.Size() < 3) closed = false;
  }
  status = kReady;
  srcVertex = 0;
  outVertex = 0;
}

void VCGenStroke::Rewind(unsigned) { PrepareSrc(); }

PathCommand VCGenStroke::Vertex(double* x, double* y) {
  PathCommand cmd = CmdLineTo;
  unsigned n = srcVertices.Size();
  while (!IsStop(cmd)) {
    switch (status) {
      case kInitial:
        Rewind(0);
        n = srcVertices.Size();
        [[fallthrough]];
      case kReady:
        if (n < 2u + (closed ? 1u : 0u)) {
          cmd = CmdStop;
          break;
        }
        status = closed ? kOutline1 : kCap1;
        // cmd outlasts the next passes of the loop, so the first point of the following cap or
        // join is returned as the move-to.
        cmd = CmdMoveTo;
        srcVertex = 0;
        outVertex = 0;
        break;
      case kCap1:
        stroker.CalcCap(outVertices, srcVertices[0], srcVertices[1], srcVertices[0].Dist);
        // The cap covers vertex 0, so joins start at 1. With four vertices the forward side joins
        // at 1 and 2, the end cap sits at 3, and the way back joins at 2 and 1.
        srcVertex = 1;
        prevStatus = kOutline1;
        status = kOutVertices;
        outVertex = 0;
        break;
      case kCap2:
        stroker.CalcCap(outVertices, srcVertices[n - 1], srcVertices[n - 2],
                        srcVertices[n - 2].Dist);
        prevStatus = kOutline2;
        status = kOutVertices;
        outVertex = 0;
        break;
      case kOutline1:
        if (closed) {
          if (srcVertex >= n) {
            prevStatus = kCloseFirst;
            status = kEndPoly1;
            break;
          }
        } else if (srcVertex >= n - 1) {
          status = kCap2;
          break;
        }
        stroker.CalcJoin(outVertices, srcVertices.Prev(srcVertex), srcVertices.Curr(srcVertex),
                         srcVertices.Next(srcVertex), srcVertices.Prev(srcVertex).Dist,
                         srcVertices.Curr(srcVertex).Dist);
        ++srcVertex;
        prevStatus = status;
        status = kOutVertices;
        outVertex = 0;
        break;
      case kCloseFirst:
        status = kOutline2;
        cmd = CmdMoveTo;
        [[fallthrough]];
      case kOutline2:
        if (srcVertex <= (closed ? 0u : 1u)) {
          status = kEndPoly2;
          prevStatus = kStop;
          break;
        }
        --srcVertex;
        // Next and Prev swap roles, and the distances with them, so the stroker outlines the other
        // side on the way back.
        stroker.CalcJoin(outVertices, srcVertices.Next(srcVertex), srcVertices.Curr(srcVertex),
                         srcVertices.Prev(srcVertex), srcVertices.Curr(srcVertex).Dist,
                         srcVertices.Prev(srcVertex).Dist);
        prevStatus = status;
        status = kOutVertices;
        outVertex = 0;
        break;
      case kOutVertices:
        if (outVertex >= outVertices.Size()) {
          status = prevStatus;
        } else {
          const PointD& p = outVertices[outVertex++];
          *x = p.X;
          *y = p.Y;
          return cmd;
        }
        break;
      case kEndPoly1:
        status = prevStatus;
        *x = *y = 0;
        return CmdEndPoly | FlagClose | FlagCCW;
      case kEndPoly2:
        status = prevStatus;
        *x = *y = 0;
        return CmdEndPoly | FlagClose | FlagCW;
      default:  // kStop
        cmd = CmdStop;
        break;
    }
  }
  return cmd;
}

}  // namespace orvane::render
