// Where and how the editor writes its two texts: the title "Frequency" and the value readout.
#pragma once

#include <array>

#include "ringmod/artwork/panel_color.h"

namespace orvane::ringmod {

// The width of the editor's logical picture: the row length of every picture the texts go into.
inline constexpr int ringLogicalWidth = 147;

// A rectangle in logical pixels from (X1, Y1) up to, not including, (X2, Y2).
struct ringRect {
  int X1 = 0;
  int Y1 = 0;
  int X2 = 0;
  int Y2 = 0;
};

struct ringCaptionStyle {
  ringRect bounds;
  // The nominal height in samples. The pre-rendered faces already have it; drawing ignores it.
  int fontHeight = 0;
  int offsetY = 0;  // baseline adjustment, in samples
  bool centered = false;
  std::array<int, 3> ink{};  // R, G, B
};

// The title; the 2009 edition (installer) sets it 2 pixels further up and left and its baseline
// 2 samples higher.
inline constexpr ringCaptionStyle ringTitleStyle(bool installer) {
  if (installer) return {{10, 9, 95, 31}, 64, -2, false, {panelRed, panelGreen, panelBlue}};
  return {{12, 11, 97, 33}, 64, 0, false, {panelRed, panelGreen, panelBlue}};
}

// The value readout, centred in the dark readout field.
inline constexpr ringCaptionStyle ringReadoutStyle() {
  return {{21, 96, 126, 108}, 43, 0, true, {242, 241, 238}};
}

}  // namespace orvane::ringmod
