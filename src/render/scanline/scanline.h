// A scanline: one row of coverage as runs (spans) of 8-bit values, filled by the rasteriser's
// sweep and read by the scanline renderers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvane::render {

struct Span {
  int X = 0;    // first pixel's x
  int Len = 0;  // number of pixels; a negative length means -Len pixels that all take Covers[0]
  // Coverage of the span's pixels (Len values, or one value for a negative length); points into
  // the scanline's own coverage array and stays valid until the scanline's next Reset.
  const uint8_t* Covers = nullptr;
};

// Walks the spans of a row in order: GetSpan, then Next while it returns true.
class ScanlineIterator {
 public:
  ScanlineIterator() = default;
  explicit ScanlineIterator(std::span<const Span> spans) : spans_(spans) {}
  const Span& GetSpan() const { return spans_[pos_]; }
  // Advances; false when there is no further span.
  bool Next() { return ++pos_ < spans_.size(); }

 private:
  std::span<const Span> spans_;
  size_t pos_ = 0;
};

class Scanline {
 public:
  virtual ~Scanline() = default;
  // Sets the coverage of pixel x (low 8 bits of cover).
  virtual void AddCell(int x, unsigned cover) = 0;
  // Sets the coverage of pixels x ... x + len - 1.
  virtual void AddSpan(int x, int len, unsigned cover) = 0;
  virtual ScanlineIterator BeginIterator() const = 0;
  virtual void Finalize(int y) = 0;
  virtual int NumSpans() const = 0;
  // Prepares for rows whose pixels lie in [minX, maxX].
  virtual void Reset(int minX, int maxX) = 0;
  // Empties the current row.
  virtual void ResetSpans() = 0;
  virtual int Y() const = 0;
};

}  // namespace orvane::render
