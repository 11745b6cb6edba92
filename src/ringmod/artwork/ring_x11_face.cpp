/*
 * Turns a text into a coverage mask by walking a pen over it and merging each character's stored
 * glyph, with textAdvance giving the width that centring needs.
 */
#include "ringmod/artwork/ring_x11_face.h"

#include <algorithm>

namespace orvane::ringmod {

int ringX11Face::textAdvance(std::string_view text) const {
  int sum = 0;
  // Where char is signed, codes above 127 would index before the array without the cast.
  for (char c : text) sum += glyphs[static_cast<unsigned char>(c)].advance;
  return sum;
}

ringCaptionMask ringX11Face::paint(std::string_view text, const ringCaptionStyle& style) const {
  ringCaptionMask mask;
  mask.width = std::max(0, style.bounds.X2 - style.bounds.X1) * ringCaptionSamples;
  mask.height = std::max(0, style.bounds.Y2 - style.bounds.Y1) * ringCaptionSamples;
  mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0);

  // Integer division truncates toward zero, also for a text wider than the bounds.
  int pen = style.centered ? (mask.width - textAdvance(text)) / 2 : 0;
  for (char c : text) {
    const ringX11Glyph& glyph = glyphs[static_cast<unsigned char>(c)];
    const int left = pen + glyph.left;
    const int top = ascender + style.offsetY - glyph.top;
    // These limits are in glyph columns, not mask columns: with left -3 and width 10 in a wide
    // mask, columns 3 to 9 land on mask columns 0 to 6.
    const int x0 = std::max(0, -left);
    const int x1 = std::min(glyph.width, mask.width - left);
    const int y0 = std::max(0, -top);
    const int y1 = std::min(glyph.height, mask.height - top);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* from = glyph.coverage.data() + static_cast<size_t>(y) * glyph.width;
      uint8_t* to = mask.coverage.data() + static_cast<size_t>(top + y) * mask.width;
      // Taking the larger value keeps an overlapping glyph's empty samples from erasing its
      // neighbour.
      for (int x = x0; x < x1; ++x) to[left + x] = std::max(to[left + x], from[x]);
    }
    pen += glyph.advance;
  }
  return mask;
}

}  // namespace orvane::ringmod
