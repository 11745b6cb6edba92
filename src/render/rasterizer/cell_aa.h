// One pixel cell of the anti-aliasing rasteriser and the per-row index of the sorted cells.
#pragma once

#include <cstdint>

namespace orvane::render {

// Subpixel grid: 8 bits of fraction per pixel.
inline constexpr int kPolySubpixelShift = 8;
inline constexpr int64_t kPolySubpixelScale = 1 << kPolySubpixelShift;
inline constexpr int64_t kPolySubpixelMask = kPolySubpixelScale - 1;

struct CellAA {
  int64_t X = 0;  // pixel column
  int64_t Y = 0;  // pixel row
  // Signed sum of the vertical subpixel extents of the edge parts inside the cell.
  int64_t Cover = 0;
  // Signed sum of extent x (2 x horizontal subpixel position): weights the partial coverage.
  int64_t Area = 0;
};

// A row's range in the sorted cell list.
struct SortedY {
  uint32_t Start = 0;
  uint32_t Num = 0;
};

}  // namespace orvane::render
