#include "render/rasterizer/sort_cells.h"

#include <algorithm>
#include <utility>

namespace orvane::render {
namespace {

// Ranges of this size or shorter are finished by insertion sort.
constexpr size_t kQsortThreshold = 9;
// Depth of the explicit range stack; rows of this system stay far below it.
constexpr int kQsortStackSize = 80;

void insertionSort(const CellAA** base, const CellAA** limit) {
  for (const CellAA** j = base + 1; j < limit; ++j) {
    for (const CellAA** i = j; i > base && (*i)->X < (*(i - 1))->X; --i) {
      std::swap(*i, *(i - 1));
    }
  }
}

// Rows this short (the common ones) are sorted by insertion on a copy of their keys, so that the
// compares need no loads through the cell pointers.
constexpr size_t kKeyedLimit = 32;

void insertionSortKeyed(const CellAA** cells, size_t n) {
  int64_t keys[kKeyedLimit];
  for (size_t k = 0; k < n; ++k) keys[k] = cells[k]->X;
  for (size_t j = 1; j < n; ++j) {
    const int64_t x = keys[j];
    if (!(x < keys[j - 1])) continue;
    const CellAA* cell = cells[j];
    size_t i = j;
    for (; i > 0 && x < keys[i - 1]; --i) {
      keys[i] = keys[i - 1];
      cells[i] = cells[i - 1];
    }
    keys[i] = x;
    cells[i] = cell;
  }
}

}  // namespace

void SortCellsByX(std::span<const CellAA*> cells) {
  if (cells.size() < 2) return;
  if (cells.size() <= kKeyedLimit) {
    insertionSortKeyed(cells.data(), cells.size());
    return;
  }
  const CellAA** stack[kQsortStackSize];
  const CellAA*** top = stack;
  const CellAA** base = cells.data();
  const CellAA** limit = cells.data() + cells.size();

  for (;;) {
    const size_t len = static_cast<size_t>(limit - base);
    if (len > kQsortThreshold) {
      if (top - stack + 2 > kQsortStackSize) {
        // A stack this deep never happens for real outlines; finish the range another way.
        std::sort(base, limit, [](const CellAA* a, const CellAA* b) { return a->X < b->X; });
      } else {
        // Median of three into base as the pivot.
        std::swap(base[len / 2], base[0]);
        const CellAA** i = base + 1;
        const CellAA** j = limit - 1;
        if ((*j)->X < (*i)->X) std::swap(*i, *j);
        if ((*base)->X < (*i)->X) std::swap(*base, *i);
        if ((*j)->X < (*base)->X) std::swap(*base, *j);

        const int64_t x = (*base)->X;
        for (;;) {
          do ++i;
          while ((*i)->X < x);
          do --j;
          while (x < (*j)->X);
          if (i > j) break;
          std::swap(*i, *j);
        }
        std::swap(*base, *j);

        // Push the larger part, continue with the smaller one.
        if (j - base > limit - i) {
          top[0] = base;
          top[1] = j;
          base = i;
        } else {
          top[0] = i;
          top[1] = limit;
          limit = j;
        }
        top += 2;
        continue;
      }
    } else {
      insertionSort(base, limit);
    }
    if (top > stack) {
      top -= 2;
      base = top[0];
      limit = top[1];
    } else {
      break;
    }
  }
}

}  // namespace orvane::render
