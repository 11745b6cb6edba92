#include "render/rasterizer/rasterizer_cells_aa.h"

#include <algorithm>
#include <utility>

#include "render/rasterizer/sort_cells.h"

namespace orvane::render {
namespace {

constexpr int64_t kCellNone = 0x7FFFFFFF;
constexpr int64_t kBoxMin = 0x7FFFFFFF;
constexpr int64_t kBoxMax = -0x80000000LL;
// Subpixel coordinates are clamped to this magnitude (about 8.4 million pixels).
constexpr int64_t kCoordLimit = 0x7FFFFFFF;
// Lines at least this wide (16384 pixels) are split in halves so the products stay small.
constexpr int64_t kDxLimit = 16384LL << kPolySubpixelShift;

int64_t clampCoord(int64_t v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }

// Floor division with its non-negative remainder.
void floorDivMod(int64_t p, int64_t d, int64_t& quot, int64_t& rem) {
  quot = p / d;
  rem = p % d;
  if (rem < 0) {
    quot -= 1;
    rem += d;
  }
}

}  // namespace

RasterizerCellsAASimple::RasterizerCellsAASimple(uint32_t cellBlockLimit)
    : cellBlockLimit_(cellBlockLimit) {
  Reset();
}

RasterizerCellsAASimple::~RasterizerCellsAASimple() = default;

void RasterizerCellsAASimple::Reset() {
  numCells_ = 0;
  currBlock_ = 0;
  currCell_ = CellAA{kCellNone, kCellNone, 0, 0};
  styleCell_ = CellAA{kCellNone, kCellNone, 0, 0};
  sorted_ = false;
  minX_ = kBoxMin;
  minY_ = kBoxMin;
  maxX_ = kBoxMax;
  maxY_ = kBoxMax;
}

void RasterizerCellsAASimple::widenBox(int64_t x, int64_t y) {
  minX_ = std::min(minX_, x);
  minY_ = std::min(minY_, y);
  maxX_ = std::max(maxX_, x);
  maxY_ = std::max(maxY_, y);
}

void RasterizerCellsAASimple::addCurrCell() {
  // The current cell's fields were written by separate stores. Read in pairs as 16-byte values
  // (as the compiler likes to merge such loads) they would wait for the stores to reach the
  // cache, since the processor cannot forward two stores into one load; the volatile reads keep
  // them 8-byte loads that are forwarded at once.
  auto scalar = [](const int64_t& field) { return *static_cast<const volatile int64_t*>(&field); };
  const int64_t cover = scalar(currCell_.Cover);
  const int64_t area = scalar(currCell_.Area);
  if ((area | cover) == 0) return;
  pushCell(scalar(currCell_.X), scalar(currCell_.Y), cover, area);
  // No widening of the box here: every cell lies between the end points of the line that made
  // it, and Line widens the box by those.
}

void RasterizerCellsAASimple::pushCell(int64_t x, int64_t y, int64_t cover, int64_t area) {
  if ((numCells_ & kCellBlockMask) == 0 && !allocateBlock()) return;
  CellAA& cell = cells_[numCells_ >> kCellBlockShift][numCells_ & kCellBlockMask];
  cell.X = x;
  cell.Y = y;
  cell.Cover = cover;
  cell.Area = area;
  ++numCells_;
}

bool RasterizerCellsAASimple::allocateBlock() {
  const uint32_t block = numCells_ >> kCellBlockShift;
  currBlock_ = block;
  if (block < numBlocks_) return true;
  if (numBlocks_ >= cellBlockLimit_) return false;  // the store is full: the cell is dropped
  if (numBlocks_ >= maxBlocks_) {
    maxBlocks_ += kCellBlockPool;
    cells_.resize(maxBlocks_);
  }
  cells_[numBlocks_] = std::make_unique<CellAA[]>(kCellBlockSize);
  ++numBlocks_;
  return true;
}

void RasterizerCellsAASimple::setCurrCell(int64_t x, int64_t y) {
  if (currCell_.X != x || currCell_.Y != y) {
    addCurrCell();
    currCell_ = CellAA{x, y, 0, 0};
  }
}

void RasterizerCellsAASimple::renderHLine(int64_t ey, int64_t x1, int64_t y1, int64_t x2,
                                          int64_t y2) {
  int64_t ex1 = x1 >> kPolySubpixelShift;
  const int64_t ex2 = x2 >> kPolySubpixelShift;
  const int64_t fx1 = x1 & kPolySubpixelMask;
  const int64_t fx2 = x2 & kPolySubpixelMask;

  // A horizontal piece adds nothing but moves to its end cell.
  if (y1 == y2) {
    setCurrCell(ex2, ey);
    return;
  }
  // Everything inside one cell.
  if (ex1 == ex2) {
    const int64_t delta = y2 - y1;
    currCell_.Cover += delta;
    currCell_.Area += (fx1 + fx2) * delta;
    return;
  }

  // Runs over several cells.
  int64_t p = (kPolySubpixelScale - fx1) * (y2 - y1);
  int64_t first = kPolySubpixelScale;
  int64_t incr = 1;
  int64_t dx = x2 - x1;
  if (dx < 0) {
    p = fx1 * (y2 - y1);
    first = 0;
    incr = -1;
    dx = -dx;
  }
  int64_t delta;
  int64_t mod;
  floorDivMod(p, dx, delta, mod);
  currCell_.Cover += delta;
  currCell_.Area += (fx1 + first) * delta;
  ex1 += incr;
  setCurrCell(ex1, ey);
  y1 += delta;

  if (ex1 != ex2) {
    int64_t lift;
    int64_t rem;
    floorDivMod(kPolySubpixelScale * (y2 - y1 + delta), dx, lift, rem);
    mod -= dx;
    while (ex1 != ex2) {
      delta = lift;
      mod += rem;
      if (mod >= 0) {
        mod -= dx;
        delta += 1;
      }
      currCell_.Cover += delta;
      currCell_.Area += kPolySubpixelScale * delta;
      y1 += delta;
      ex1 += incr;
      setCurrCell(ex1, ey);
    }
  }
  delta = y2 - y1;
  currCell_.Cover += delta;
  currCell_.Area += (fx2 + kPolySubpixelScale - first) * delta;
}

void RasterizerCellsAASimple::Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  x1 = clampCoord(x1);
  y1 = clampCoord(y1);
  x2 = clampCoord(x2);
  y2 = clampCoord(y2);

  const int64_t dx = x2 - x1;
  if (dx >= kDxLimit || dx <= -kDxLimit) {
    const int64_t cx = (x1 + x2) >> 1;
    const int64_t cy = (y1 + y2) >> 1;
    Line(x1, y1, cx, cy);
    Line(cx, cy, x2, y2);
    return;
  }

  const int64_t ex1 = x1 >> kPolySubpixelShift;
  const int64_t ex2 = x2 >> kPolySubpixelShift;
  int64_t ey1 = y1 >> kPolySubpixelShift;
  const int64_t ey2 = y2 >> kPolySubpixelShift;
  const int64_t fy1 = y1 & kPolySubpixelMask;
  const int64_t fy2 = y2 & kPolySubpixelMask;
  widenBox(ex1, ey1);
  widenBox(ex2, ey2);

  setCurrCell(ex1, ey1);

  // Everything on one row.
  if (ey1 == ey2) {
    renderHLine(ey1, x1, fy1, x2, fy2);
    return;
  }

  int64_t dy = y2 - y1;
  int64_t first = kPolySubpixelScale;
  int64_t incr = 1;
  if (dy < 0) {
    first = 0;
    incr = -1;
  }

  // A vertical line needs no horizontal walk: one cell per row.
  if (dx == 0) {
    const int64_t twoFx = (x1 & kPolySubpixelMask) << 1;
    int64_t delta = first - fy1;
    currCell_.Cover += delta;
    currCell_.Area += twoFx * delta;
    ey1 += incr;
    setCurrCell(ex1, ey1);
    delta = first + first - kPolySubpixelScale;
    const int64_t area = twoFx * delta;
    // The rows in between get one whole cell each, stored directly (the current cell, just
    // started at row ey1, is still empty).
    while (ey1 != ey2) {
      pushCell(ex1, ey1, delta, area);
      ey1 += incr;
    }
    currCell_ = CellAA{ex1, ey1, 0, 0};
    delta = fy2 - kPolySubpixelScale + first;
    currCell_.Cover += delta;
    currCell_.Area += twoFx * delta;
    return;
  }

  // Several rows: each row's piece is rendered as a horizontal line.
  int64_t p = (kPolySubpixelScale - fy1) * dx;
  if (dy < 0) {
    p = fy1 * dx;
    dy = -dy;
  }
  int64_t delta;
  int64_t mod;
  floorDivMod(p, dy, delta, mod);
  int64_t xFrom = x1 + delta;
  renderHLine(ey1, x1, fy1, xFrom, first);
  ey1 += incr;
  setCurrCell(xFrom >> kPolySubpixelShift, ey1);

  if (ey1 != ey2) {
    int64_t lift;
    int64_t rem;
    floorDivMod(kPolySubpixelScale * dx, dy, lift, rem);
    mod -= dy;
    while (ey1 != ey2) {
      delta = lift;
      mod += rem;
      if (mod >= 0) {
        mod -= dy;
        delta += 1;
      }
      const int64_t xTo = xFrom + delta;
      renderHLine(ey1, xFrom, kPolySubpixelScale - first, xTo, first);
      xFrom = xTo;
      ey1 += incr;
      setCurrCell(xFrom >> kPolySubpixelShift, ey1);
    }
  }
  renderHLine(ey1, xFrom, kPolySubpixelScale - first, x2, fy2);
}

template <class Fn>
void RasterizerCellsAASimple::forEachCell(Fn&& fn) const {
  const uint32_t fullBlocks = numCells_ >> kCellBlockShift;
  for (uint32_t b = 0; b < fullBlocks; ++b) {
    const CellAA* block = cells_[b].get();
    for (uint32_t i = 0; i < kCellBlockSize; ++i) fn(&block[i]);
  }
  const uint32_t tail = numCells_ & kCellBlockMask;
  if (tail != 0) {
    const CellAA* block = cells_[fullBlocks].get();
    for (uint32_t i = 0; i < tail; ++i) fn(&block[i]);
  }
}

void RasterizerCellsAASimple::SortCells() {
  if (sorted_) return;
  addCurrCell();
  // The flushed cell must not be added again by a later flush.
  currCell_ = CellAA{kCellNone, kCellNone, 0, 0};

  if (numCells_ == 0 || maxY_ < minY_) {
    sortedY_.clear();
    sortedCells_.clear();
    sorted_ = true;
    return;
  }

  const size_t rows = static_cast<size_t>(maxY_ - minY_ + 1);
  const int64_t minY = minY_;
  // Every cell lies inside the box, but a row index outside it is skipped all the same.
  auto rowOf = [&](const CellAA* cell) { return static_cast<uint64_t>(cell->Y - minY); };
  countsScratch_.assign(rows, 0);
  uint32_t* counts = countsScratch_.data();
  forEachCell([&](const CellAA* cell) {
    const uint64_t i = rowOf(cell);
    if (i < rows) ++counts[i];
  });

  // The counts become each row's write position.
  sortedY_.resize(rows);
  uint32_t start = 0;
  SortedY* index = sortedY_.data();
  for (size_t i = 0; i < rows; ++i) {
    const uint32_t n = counts[i];
    index[i] = SortedY{start, n};
    counts[i] = start;
    start += n;
  }
  sortedCells_.resize(start);

  const CellAA** sorted = sortedCells_.data();
  forEachCell([&](const CellAA* cell) {
    const uint64_t i = rowOf(cell);
    if (i < rows) sorted[counts[i]++] = cell;
  });

  for (const SortedY& row : sortedY_) {
    if (row.Num == 2) {
      // The common row of one left and one right edge cell: one compare, as the sort would.
      const CellAA** pair = &sortedCells_[row.Start];
      if (pair[1]->X < pair[0]->X) std::swap(pair[0], pair[1]);
    } else if (row.Num > 2) {
      SortCellsByX(std::span<const CellAA*>(sortedCells_).subspan(row.Start, row.Num));
    }
  }
  sorted_ = true;
}

}  // namespace orvane::render
