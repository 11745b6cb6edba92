// The caption glyphs as outlines, for drawing the editor's texts at any size with our renderer.
// They are the same Liberation Sans glyphs at the same nominal sizes as the pre-rendered faces,
// with the same whole-sample advances, so a text lies where it lies at scale 1.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "render/context.h"
#include "ringmod/artwork/caption_style.h"

namespace orvane::ringmod {

// The fault message of outline data that does not parse.
inline constexpr std::string_view errRingOutlines{"corrupt Ring Modulator caption outlines"};

// One path command: 0 move, 1 line, 2 quadratic, 3 cubic, with its last point in `points`
// [0..count). Points are in 1/64 samples, x right and y up from the pen on the baseline.
struct ringOutlineCommand {
  int op = 0;
  std::array<int16_t, 6> points{};
};

struct ringOutlineGlyph {
  int advance = 0;  // in samples; 0 for a character the face lacks
  std::vector<ringOutlineCommand> commands;
};

struct ringOutlineFace {
  int ascender = 0;  // in samples
  std::array<ringOutlineGlyph, 256> glyphs{};

  // The sum of the advances of text's characters, in samples.
  int textAdvance(std::string_view text) const;
};

using ringOutlineFaceSet = std::array<ringOutlineFace, 2>;  // regular, bold

// Parses outline data (two faces: regular, then bold). Corrupt data is a fault with
// errRingOutlines.
ringOutlineFaceSet decodeRingOutlines(std::span<const uint8_t> data);
// The embedded outlines, decoded on first use, once per process.
const ringOutlineFaceSet& ringOutlines();

// Draws `text` in the style's ink with the pen placed as at scale 1 (centred in whole samples
// when the style says so), clipped to the style's bounds, into a picture `scaleX` and `scaleY`
// physical pixels per logical pixel.
void drawRingCaption(render::Context& ctx, const ringOutlineFace& face, std::string_view text,
                     const ringCaptionStyle& style, double scaleX, double scaleY);

}  // namespace orvane::ringmod
