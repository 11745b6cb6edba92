// The editor's embedded artwork, generated at build time from the repository (assets/): the dial
// strip drawn with our own renderer, and the caption glyphs rendered from Liberation Sans. The
// decoders are in dial_strip.h and caption_data.h.
#pragma once

#include <span>

namespace orvane::ringmod {

// The dial strip as PNG bytes: 3120 x 48, 8-bit RGBA, 65 frames of 48 x 48 side by side.
std::span<const unsigned char> ringDialPNG();
// The caption data: the fonts' licence text, one NUL byte, then a gzip stream of the glyph
// data of the two faces.
std::span<const unsigned char> ringX11CaptionData();
// The caption glyphs' outlines (see caption_outline.h).
std::span<const unsigned char> ringCaptionOutlineData();

}  // namespace orvane::ringmod
