// The editor's two texts, composed from the pre-rendered caption faces into a logical-size RGBA
// picture (4 bytes per pixel, rows of ringLogicalWidth pixels).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "ringmod/artwork/caption_style.h"
#include "ringmod/artwork/ring_x11_face.h"

namespace orvane::ringmod {

// The readout keeps at most this many bytes.
inline constexpr size_t ringReadoutMaxBytes = 15;

// The readout as drawn: at most its first 15 bytes, and nothing from a NUL on.
std::string_view ringReadoutText(std::string_view readout);

// Blends the mask's ink into the style's bounds: each pixel sums its 4 x 4 samples (0 to 4080)
// and, where the sum is not zero, each of R, G and B becomes
// (ink x sum + old x (4080 - sum)) / 4080, rounded down. Alpha stays. Rows beyond the picture
// are left out.
void blendRingCaption(std::span<uint8_t> rgba, const ringCaptionMask& mask,
                      const ringCaptionStyle& style);

// Draws the title "Frequency" with the bold face and the readout (its first 15 bytes, cut at a
// NUL) with the regular face, in place, using the embedded faces.
void paintRingX11Text(std::span<uint8_t> rgba, bool installer, std::string_view readout);

}  // namespace orvane::ringmod
