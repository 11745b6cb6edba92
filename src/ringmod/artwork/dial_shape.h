// The dial's shapes, drawn as vectors: a dark round knob with a white indicator dot, inside a
// scale of small light dots. The strip frames and the editor's pictures at other sizes are both
// drawn from here, so they agree at every size.
#pragma once

#include "render/context.h"

namespace orvane::ringmod {

// Where one dial is drawn: its centre in the target's pixels and its pixels per logical pixel in
// each direction (a 48 x 48 dial at scale 1).
struct dialPlacement {
  double centreX = 24;
  double centreY = 24;
  double scaleX = 1;
  double scaleY = 1;
};

// The indicator's angle of dial frame `frame` (0 to 64), in degrees clockwise from straight up:
// from -135 to +135 in 64 equal steps.
double dialIndicatorDegrees(int frame);

// The scale's dots and the knob without its indicator.
void drawDialBody(render::Context& ctx, const dialPlacement& at);
// The indicator dot at `degrees`, over the body.
void drawDialIndicator(render::Context& ctx, const dialPlacement& at, double degrees);

}  // namespace orvane::ringmod
