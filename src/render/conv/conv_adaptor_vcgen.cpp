/*
 * Splits a source's vertices into contours and runs each through the generator. Vertex is a state
 * machine: it collects one contour, hands out the generator's output call by call, and returns to
 * collecting when the generator stops.
 */
#include "render/conv/conv_adaptor_vcgen.h"

namespace orvane::render {

void ConvAdaptorVCGen::Rewind(unsigned pathId) {
  source->Rewind(pathId);
  status = kInitial;
}

PathCommand ConvAdaptorVCGen::Vertex(double* x, double* y) {
  for (;;) {
    switch (status) {
      case kInitial:
        lastCmd = source->Vertex(&startX, &startY);
        status = kAccumulate;
        [[fallthrough]];
      case kAccumulate: {
        if (IsStop(lastCmd)) return CmdStop;
        generator->RemoveAll();
        generator->AddVertex(startX, startY, CmdMoveTo);
        for (;;) {
          PathCommand cmd = source->Vertex(x, y);
          if (IsVertex(cmd)) {
            lastCmd = cmd;
            // A move-to belongs to the next contour, so its point is saved rather than added. For
            // move A, line B, move C, the generator gets A and B now, and C opens the following
            // round.
            if (IsMoveTo(cmd)) {
              startX = *x;
              startY = *y;
              break;
            }
            generator->AddVertex(*x, *y, cmd);
          } else if (IsStop(cmd)) {
            lastCmd = CmdStop;
            break;
          } else if (IsEndPoly(cmd)) {
            generator->AddVertex(*x, *y, cmd);
            break;
          }
        }
        generator->Rewind(0);
        status = kGenerate;
        [[fallthrough]];
      }
      case kGenerate: {
        PathCommand cmd = generator->Vertex(x, y);
        // The generator's stop ends only this contour; the caller sees CmdStop once the source
        // itself has ended.
        if (!IsStop(cmd)) return cmd;
        status = kAccumulate;
        break;
      }
    }
  }
}

}  // namespace orvane::render
