// The cell store of the rasteriser: lines walked through the pixel grid accumulate signed cover
// and area per pixel cell; SortCells orders the cells by row and column for the sweep.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "render/rasterizer/cell_aa.h"

namespace orvane::render {

class RasterizerCellsAASimple {
 public:
  static constexpr uint32_t kCellBlockShift = 12;
  static constexpr uint32_t kCellBlockSize = 1u << kCellBlockShift;  // 4096 cells
  static constexpr uint32_t kCellBlockMask = kCellBlockSize - 1;
  static constexpr uint32_t kCellBlockPool = 256;  // the block list grows by this many entries

  // cellBlockLimit bounds the store to cellBlockLimit x 4096 cells; later cells are dropped.
  explicit RasterizerCellsAASimple(uint32_t cellBlockLimit = 256);
  ~RasterizerCellsAASimple();
  RasterizerCellsAASimple(const RasterizerCellsAASimple&) = delete;
  RasterizerCellsAASimple& operator=(const RasterizerCellsAASimple&) = delete;

  // Empties the store; allocated blocks and sort arrays are kept for reuse.
  void Reset();
  // Walks the line (x1, y1)-(x2, y2), in subpixels, through the cells it crosses.
  void Line(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  // Flushes the current cell and sorts all cells by row, then by X within a row.
  void SortCells();
  // The sorted cells of row y; empty unless sorted and MinY() <= y <= MaxY().
  std::span<const CellAA* const> ScanlineCellsView(int64_t y) const {
    if (!sorted_ || y < minY_ || y > maxY_) return {};
    const auto i = static_cast<size_t>(y - minY_);
    if (i >= sortedY_.size()) return {};
    const SortedY& row = sortedY_[i];
    return std::span<const CellAA* const>(sortedCells_).subspan(row.Start, row.Num);
  }

  uint32_t TotalCells() const { return numCells_; }
  bool Sorted() const { return sorted_; }
  // Bounding box of all cells in pixels; MinX() > MaxX() while empty.
  int64_t MinX() const { return minX_; }
  int64_t MinY() const { return minY_; }
  int64_t MaxX() const { return maxX_; }
  int64_t MaxY() const { return maxY_; }

 private:
  void setCurrCell(int64_t x, int64_t y);
  void addCurrCell();
  // Stores a cell (dropped when the store is full).
  void pushCell(int64_t x, int64_t y, int64_t cover, int64_t area);
  // Makes the block of the next cell available; false when the store is full.
  bool allocateBlock();
  void renderHLine(int64_t ey, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  void widenBox(int64_t x, int64_t y);
  template <class Fn>
  void forEachCell(Fn&& fn) const;

  uint32_t numBlocks_ = 0;
  uint32_t maxBlocks_ = 0;
  uint32_t currBlock_ = 0;
  uint32_t numCells_ = 0;
  uint32_t cellBlockLimit_;
  std::vector<std::unique_ptr<CellAA[]>> cells_;  // size() == maxBlocks_
  std::vector<const CellAA*> sortedCells_;
  std::vector<SortedY> sortedY_;
  std::vector<uint32_t> countsScratch_;  // per row: the count, then the write position
  CellAA currCell_;
  CellAA styleCell_;
  int64_t minX_;
  int64_t minY_;
  int64_t maxX_;
  int64_t maxY_;
  bool sorted_ = false;
};

}  // namespace orvane::render
