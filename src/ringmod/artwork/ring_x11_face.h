// A pre-rendered caption face: glyph coverage at 4 samples per pixel in each direction, indexed
// by character code, and the mask a text makes with it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ringmod/artwork/caption_style.h"

namespace orvane::ringmod {

// Samples per pixel in each direction.
inline constexpr int ringCaptionSamples = 4;

// One glyph; every metric in samples. A character the face lacks has an all-zero glyph: it
// draws nothing and does not move the pen.
struct ringX11Glyph {
  int advance = 0;
  int left = 0;  // from the pen to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // width x height, row by row, 0 to 255
};

// A coverage mask of a text: width x height samples, row by row.
struct ringCaptionMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

struct ringX11Face {
  int ascender = 0;  // in samples
  std::array<ringX11Glyph, 256> glyphs{};

  // The sum of the advances of text's characters, in samples.
  int textAdvance(std::string_view text) const;
  // The text's coverage over the style's bounds at 4 x 4 samples per pixel: each glyph's top-left
  // sample is (pen + left, ascender + offsetY - top), clipped to the mask and merged by taking
  // the larger coverage. The pen starts at 0, or centred when the style says so.
  ringCaptionMask paint(std::string_view text, const ringCaptionStyle& style) const;
};

}  // namespace orvane::ringmod
