// The editor's cached artwork: the form is painted once, its dial frame replaced only when the
// frame changes, and every new picture starts from a clean RGBA copy of it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orvane::ringmod {

class ringBitmap {
 public:
  // The logical-size RGBA picture (ringLogicalWidth x height) with dial frame `glyph`, ready
  // for the texts. The first call fixes height and look; later calls reuse the form.
  std::span<uint8_t> paint(int height, bool installer, int glyph);
  // The last painted picture (with whatever was drawn into it since) at width x height: the
  // picture itself at its own size, otherwise scaled with the bilinear filter.
  std::vector<uint8_t> scale(int width, int height) const;

  std::vector<uint32_t> form;  // 0x00RRGGBB, with the dial frame `glyph`
  std::vector<uint8_t> rgba;   // R, G, B, A
  int glyph = -1;              // the dial frame in `form`, -1 before the first
};

}  // namespace orvane::ringmod
