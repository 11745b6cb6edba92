// The editor's fixed geometry and the mapping between the dial's position and the frequency.
#pragma once

#include <cstdint>

#include "ringmod/artwork/dial_strip.h"

namespace orvane::ringmod {

inline constexpr int editorWidth = 147;
inline constexpr int editorHeight = 129;
// The 2009 edition's picture is one row taller.
inline constexpr int installerEditorHeight = 130;
// A Ctrl-click on the dial sets this frequency, in Hz.
inline constexpr double dialReset = 20;
// The dial's curve: 2^-2.07 as a 32-bit float.
inline constexpr float dialExponent = 0.2381595075f;

// The dial position 0 to 1 of a plain frequency: 0.01 Hz is 0, 1000 Hz is 1.
double dialPosition(double plain);
// The plain frequency of a dial position, clamped into 0 to 1; rounded to a 32-bit float.
double dialValue(double position);
// The dial frame that shows `plain`: 0 to dialFrames - 1.
int dialGlyph(double plain);

}  // namespace orvane::ringmod
