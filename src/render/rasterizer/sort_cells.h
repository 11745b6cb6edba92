// Sorting of one row of cells by X: an in-place quicksort with an explicit stack that hands
// short ranges to insertion sort.
#pragma once

#include <span>

#include "render/rasterizer/cell_aa.h"

namespace orvane::render {

// Sorts cells ascending by X. Equal X values may end in any order.
void SortCellsByX(std::span<const CellAA*> cells);

}  // namespace orvane::render
