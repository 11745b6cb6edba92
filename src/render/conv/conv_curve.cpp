/*
 * Passes a source's vertices through and swaps each curve command for the points of a flattener.
 * Vertex first drains curve3 and curve4, and reads the source again when both report stop. The
 * last delivered point is kept in lastX and lastY because a curve command carries no start point
 * of its own.
 */
#include "render/conv/conv_curve.h"

namespace orvane::render {

void ConvCurve::Rewind(unsigned pathId) {
  if (source != nullptr) source->Rewind(pathId);
  lastX = 0;
  lastY = 0;
  curve3.Reset();
  curve4.Reset();
}

PathCommand ConvCurve::Vertex(double* x, double* y) {
  // Drain the curve being flattened first.
  PathCommand cmd = curve3.Vertex(x, y);
  if (!IsStop(cmd)) {
    lastX = *x;
    lastY = *y;
    return IsMoveTo(cmd) ? CmdMoveTo : CmdLineTo;
  }
  cmd = curve4.Vertex(x, y);
  if (!IsStop(cmd)) {
    lastX = *x;
    lastY = *y;
    return IsMoveTo(cmd) ? CmdMoveTo : CmdLineTo;
  }
  if (source == nullptr) return CmdStop;

  double ctrl1X = 0, ctrl1Y = 0, ctrl2X = 0, ctrl2Y = 0, endX = 0, endY = 0;
  cmd = source->Vertex(x, y);
  switch (cmd) {
    case CmdCurve3:
      // A missing end point reads as (0, 0).
      source->Vertex(&endX, &endY);
      curve3.Init(lastX, lastY, *x, *y, endX, endY);
      curve3.Vertex(x, y);  // the start point, already delivered
      // Init leaves at least a start and an end point, so this second read finds a point to
      // deliver.
      curve3.Vertex(x, y);
      cmd = CmdLineTo;
      break;
    case CmdCurve4:
      source->Vertex(&ctrl2X, &ctrl2Y);
      source->Vertex(&endX, &endY);
      ctrl1X = *x;
      ctrl1Y = *y;
      curve4.Init(lastX, lastY, ctrl1X, ctrl1Y, ctrl2X, ctrl2Y, endX, endY);
      curve4.Vertex(x, y);  // the start point, already delivered
      curve4.Vertex(x, y);
      cmd = CmdLineTo;
      break;
    default:
      break;
  }
  // Commands without coordinates must not move the point from which the next curve starts.
  if (IsVertex(cmd)) {
    lastX = *x;
    lastY = *y;
  }
  return cmd;
}

}  // namespace orvane::render
