/*
 * Produces the outline of a rectangle with elliptic corners as a stream of path vertices, one per
 * call. The setters only store geometry; Vertex then walks a state machine in status, where even
 * states load the single shared arc with a corner and odd states drain it. Rewind has to reset
 * status before the outline can be read again. Nothing here calls NormalizeRadius, so oversized
 * radii are emitted as given unless the caller runs it after setting both the rectangle and the
 * radii.
 */
#include "render/shapes/rounded_rect.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace orvane::render {
RoundedRect::RoundedRect(double ax1, double ay1, double ax2, double ay2, double r) {
  SetRect(ax1, ay1, ax2, ay2);
  SetRadius(r);
}

// Vertex insets the arc centres rightward from x1 and downward from y1, so unordered corners would
// push the arcs outside. The radii are not swapped along; they stay tied to the ordered corners.
void RoundedRect::SetRect(double ax1, double ay1, double ax2, double ay2) {
  x1 = ax1;
  y1 = ay1;
  x2 = ax2;
  y2 = ay2;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
}

void RoundedRect::SetRadius(double r) { SetRadius(r, r); }

void RoundedRect::SetRadius(double rx, double ry) { SetRadius(rx, ry, rx, ry, rx, ry, rx, ry); }

void RoundedRect::SetRadius(double arx1, double ary1, double arx2, double ary2, double arx3,
                            double ary3, double arx4, double ary4) {
  rx1 = arx1;
  ry1 = ary1;
  rx2 = arx2;
  ry2 = ary2;
  rx3 = arx3;
  ry3 = ary3;
  rx4 = arx4;
  ry4 = ary4;
}

// The smallest ratio of a side to the two radii along it scales all eight values, which keeps each
// corner's proportions. With a width of 100 and rx1 = rx2 = 80, k is 100 / 160 = 0.625 and both
// become 50.
void RoundedRect::NormalizeRadius() {
  double dx = std::fabs(x2 - x1);
  double dy = std::fabs(y2 - y1);
  double k = 1.0;
  // A quotient that is not a number (0 / 0) fails the comparison and never lowers k.
  for (double q : {dx / (rx1 + rx2), dx / (rx3 + rx4), dy / (ry1 + ry2), dy / (ry3 + ry4)}) {
    if (q < k) k = q;
  }
  if (k < 1.0) {
    rx1 *= k;
    ry1 *= k;
    rx2 *= k;
    ry2 *= k;
    rx3 *= k;
    ry3 *= k;
    rx4 *= k;
    ry4 *= k;
  }
}

PathCommand RoundedRect::Vertex(double* x, double* y) {
  PathCommand cmd = CmdStop;
  for (;;) {
    switch (status) {
      case 0:
        arc.Init(x1 + rx1, y1 + ry1, rx1, ry1, std::numbers::pi, std::numbers::pi + std::numbers::pi * 0.5);
        arc.Rewind(0);
        status++;
        [[fallthrough]];
      case 1:
        cmd = arc.Vertex(x, y);
        // The break leaves only the switch, so the loop starts the next corner within the same
        // call and the arc's stop never reaches the caller.
        if (IsStop(cmd)) {
          status++;
          break;
        }
        return cmd;
      case 2:
        arc.Init(x2 - rx2, y1 + ry2, rx2, ry2, std::numbers::pi + std::numbers::pi * 0.5, 0.0);
        arc.Rewind(0);
        status++;
        [[fallthrough]];
      case 3:
        cmd = arc.Vertex(x, y);
        if (IsStop(cmd)) {
          status++;
          break;
        }
        // Later arcs report every point as a line, whatever command the arc gave, which joins them
        // to the first arc in one polygon.
        return CmdLineTo;
      case 4:
        arc.Init(x2 - rx3, y2 - ry3, rx3, ry3, 0.0, std::numbers::pi * 0.5);
        arc.Rewind(0);
        status++;
        [[fallthrough]];
      case 5:
        cmd = arc.Vertex(x, y);
        if (IsStop(cmd)) {
          status++;
          break;
        }
        return CmdLineTo;
      case 6:
        arc.Init(x1 + rx4, y2 - ry4, rx4, ry4, std::numbers::pi * 0.5, std::numbers::pi);
        arc.Rewind(0);
        status++;
        [[fallthrough]];
      case 7:
        cmd = arc.Vertex(x, y);
        if (IsStop(cmd)) {
          status++;
          break;
        }
        return CmdLineTo;
      case 8:
        *x = 0;
        *y = 0;
        // Status 9 lands in the default case, so further calls return CmdStop until Rewind.
        status++;
        return CmdEndPoly | FlagClose | FlagCCW;
      default:
        return CmdStop;
    }
  }
}

}  // namespace orvane::render
