// The editor's artwork without dial and texts: a grained background, a light rounded border and
// a dark notched panel that leaves the title tab light, and the dark readout field.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/context.h"

namespace orvane::ringmod {

// The picture heights of the ordinary editions and of the 2009 edition (installer).
inline constexpr int ringLogicalHeight = 129;
inline constexpr int ringInstallerHeight = 130;

// The artwork as ringLogicalWidth x height packed pixels 0x00RRGGBB, row by row. The grain
// always starts from the same seed, so every call gives the same pixels.
std::vector<uint32_t> paintRingForm(int height, bool installer);

// The grained background alone as a ringLogicalWidth x height RGBA picture.
std::vector<uint8_t> paintRingGrain(int height);

// Draws the border, the panel and the readout field over what ctx holds, with every logical
// coordinate multiplied by sx across and sy down.
void paintRingShapes(render::Context& ctx, bool installer, double sx, double sy);

// Copies dial frame `glyph` (0 to dialFrames - 1) of the embedded strip into the form at
// (dialLeft, dialTop), replacing what was there. Other frame numbers change nothing.
void paintRingDial(std::span<uint32_t> form, int glyph);

}  // namespace orvane::ringmod
