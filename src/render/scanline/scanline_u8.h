// The scanline container with one coverage byte per pixel column of the row.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/scanline/scanline.h"

namespace orvane::render {

class ScanlineU8 final : public Scanline {
 public:
  // lastX_ while the row has no span yet.
  static constexpr int kNoLastX = 0x7FFFFFF0;

  void AddCell(int x, unsigned cover) override;
  void AddSpan(int x, int len, unsigned cover) override;
  ScanlineIterator BeginIterator() const override { return ScanlineIterator(Spans()); }
  void Finalize(int y) override { y_ = y; }
  int NumSpans() const override { return curSpan_; }
  // Sizes the coverage array to maxX - minX + 2 entries (it never shrinks).
  void Reset(int minX, int maxX) override;
  void ResetSpans() override {
    lastX_ = kNoLastX;
    curSpan_ = 0;
  }
  int Y() const override { return y_; }

  // The spans of the current row, in order: the direct access the scanline renderers use.
  std::span<const Span> Spans() const {
    if (curSpan_ == 0) return {};
    return std::span<const Span>(spans_).subspan(1, static_cast<size_t>(curSpan_));
  }
  int MinX() const { return minX_; }
  size_t CoverageSize() const { return covers_.size(); }

 private:
  void pushSpan(int i, int len);

  int minX_ = 0;
  int lastX_ = kNoLastX;
  int y_ = 0;
  std::vector<uint8_t> covers_;
  std::vector<Span> spans_;  // entry 0 is never used; the row's spans are 1 ... curSpan_
  int curSpan_ = 0;
};

}  // namespace orvane::render
