#include "render/scanline/scanline_u8.h"

#include <cstring>

namespace orvane::render {

void ScanlineU8::Reset(int minX, int maxX) {
  const int64_t maxLen = static_cast<int64_t>(maxX) - minX + 2;
  // The span array is not sized to the row: it grows with the spans a row really has, so an
  // outline that reaches far outside the target costs one coverage byte per column, not a span
  // record per column.
  if (maxLen > static_cast<int64_t>(covers_.size())) covers_.resize(static_cast<size_t>(maxLen));
  lastX_ = kNoLastX;
  minX_ = minX;
  curSpan_ = 0;
}

void ScanlineU8::pushSpan(int i, int len) {
  ++curSpan_;
  if (static_cast<size_t>(curSpan_) >= spans_.size()) spans_.resize(curSpan_ + 1);
  spans_[curSpan_] = Span{i + minX_, len, covers_.data() + i};
}

void ScanlineU8::AddCell(int x, unsigned cover) {
  const int64_t i = static_cast<int64_t>(x) - minX_;
  if (i < 0 || i >= static_cast<int64_t>(covers_.size())) return;
  const int idx = static_cast<int>(i);
  covers_[idx] = static_cast<uint8_t>(cover);
  if (idx == lastX_ + 1) {
    ++spans_[curSpan_].Len;
  } else {
    pushSpan(idx, 1);
  }
  lastX_ = idx;
}

void ScanlineU8::AddSpan(int x, int len, unsigned cover) {
  int64_t i = static_cast<int64_t>(x) - minX_;
  int64_t n = len;
  if (i < 0) {
    if (-i >= n) return;
    n += i;
    i = 0;
  }
  const int64_t size = static_cast<int64_t>(covers_.size());
  if (i + n > size) n = size - i;
  if (n <= 0) return;
  const int idx = static_cast<int>(i);
  const int count = static_cast<int>(n);
  std::memset(covers_.data() + idx, static_cast<uint8_t>(cover), static_cast<size_t>(count));
  if (idx == lastX_ + 1) {
    spans_[curSpan_].Len += count;
  } else {
    pushSpan(idx, count);
  }
  lastX_ = idx + count - 1;
}

}  // namespace orvane::render
