// The benchmark scenes: shapes of 8 to 256 pixels scattered over a 1024 x 1024 target, made
// from a fixed seed so every renderer draws the same picture.
#pragma once

#include <cstdint>
#include <vector>

namespace orvane::bench {

inline constexpr int kTargetSize = 1024;
inline constexpr int kShapeCount = 1000;

struct SceneColor {
  uint8_t r, g, b, a;
};

struct RoundedRectShape {
  double x, y, w, h, radius;
  SceneColor color;
};

struct Point {
  double x, y;
};

// A closed outline of quadratic curves: start point, then (control, end) pairs; the last end
// point is the start point.
struct CurveShape {
  Point start;
  std::vector<Point> controls;
  std::vector<Point> ends;
  SceneColor color;
};

struct PolygonShape {
  std::vector<Point> points;  // 20 vertices, closed implicitly
  SceneColor color;
};

struct Scene {
  std::vector<RoundedRectShape> rects;
  std::vector<CurveShape> curves;
  std::vector<PolygonShape> polygons;
};

// Colours with alpha from 96 to 255, or all opaque.
Scene MakeScene(uint32_t seed, bool opaque);

// A width x height picture with smooth gradients and sharp edges, opaque, 4 bytes per pixel.
std::vector<uint8_t> MakePicture(int width, int height);

}  // namespace orvane::bench
