// Sized faces of the fallback fonts: metrics and single glyphs as coverage masks.
// One face is built per (size, weight) on first use and kept for the life of the process.
// Any thread may call; one mutex serialises every use of a face.
#pragma once

#include <cstdint>
#include <vector>

namespace orvane::fontstore {

// A rectangle in pixels; Y grows downward. Max is exclusive.
struct Rect {
  int MinX = 0;
  int MinY = 0;
  int MaxX = 0;
  int MaxY = 0;

  int Width() const { return MaxX - MinX; }
  int Height() const { return MaxY - MinY; }
  bool Empty() const { return MinX >= MaxX || MinY >= MaxY; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Glyph {
  // Pen movement in whole pixels, rounded to nearest.
  int Advance = 0;
  // The ink rectangle relative to the pen position on the baseline.
  Rect Bounds;
  // Bounds.Width() × Bounds.Height() alpha values, row by row; empty when the glyph has no ink.
  std::vector<uint8_t> Coverage;
};

struct FaceMetrics {
  int Ascent = 0;   // pixels above the baseline, rounded up
  int Descent = 0;  // pixels below the baseline, rounded up
};

// The face's ascent and descent for a size in pixels. Sizes below one pixel render as one pixel;
// sizes outside 0 to 16384 pixels (or not a number) are a fault.
FaceMetrics Metrics(double size, bool bold);

// The glyph of `character` at `size` pixels (72 dpi, fully hinted). A character the font lacks
// renders as "?".
Glyph RenderGlyph(char32_t character, double size, bool bold);

}  // namespace orvane::fontstore
