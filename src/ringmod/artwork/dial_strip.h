// The dial strip: 65 pictures of the knob, one per position, decoded from the embedded PNG and
// composited over the panel colour.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace orvane::ringmod {

// Where the dial sits on the logical panel, its size and its number of frames.
inline constexpr int dialLeft = 48;
inline constexpr int dialTop = 40;
inline constexpr int dialSize = 48;
inline constexpr int dialFrames = 65;

// The fault message of a dial strip that does not decode to 3120 x 48 pixels.
inline constexpr std::string_view errRingDialStrip{"invalid embedded Ring Modulator dial strip"};

// Decodes a dial strip PNG into dialFrames x dialSize x dialSize packed pixels 0x00RRGGBB, frame
// by frame, each frame row by row, every pixel composited over the panel colour. Bytes that are
// not a 3120 x 48 PNG are a fault with errRingDialStrip.
std::vector<uint32_t> decodeRingDials(std::span<const uint8_t> png);

// The embedded strip, decoded on first use, once per process; shared read-only afterwards.
std::span<const uint32_t> ringDials();

}  // namespace orvane::ringmod
