// The RGBA picture that editors hand to their window: 4 bytes per pixel in the
// order R, G, B, A, rows top to bottom.
#pragma once

#include <cstdint>
#include <span>

namespace orvane::ui {

struct Point {
  int X = 0;
  int Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle from Min (inclusive) to Max (exclusive).
struct Rect {
  Point Min;
  Point Max;
  int Dx() const { return Max.X - Min.X; }
  int Dy() const { return Max.Y - Min.Y; }
  bool Empty() const { return Min.X >= Max.X || Min.Y >= Max.Y; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect MakeRect(int x0, int y0, int x1, int y1) { return Rect{{x0, y0}, {x1, y1}}; }

// A borrowed RGBA image. Row y, counted from the top of Bounds, starts at byte
// y × Stride of Pix and holds Bounds.Dx() × 4 bytes. Alpha is ignored when shown.
struct RGBAImage {
  std::span<const uint8_t> Pix;
  int Stride = 0;
  Rect Bounds;
};

}  // namespace orvane::ui
