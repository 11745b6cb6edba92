/*
 * Builds the benchmark input from numbers alone. One seeded generator feeds three loops in turn,
 * for rectangles, curves and polygons, so each value depends on all draws before it, and adding,
 * dropping or reordering a draw changes every later shape. Positions are drawn after sizes so that
 * shapes stay inside the target. The picture uses no random numbers.
 */
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace orvane::bench {
namespace {

class Rng {
 public:
  Rng(uint32_t seed, bool opaque) : gen_(seed), opaque_(opaque) {}
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(gen_); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(gen_); }
  // The braces fix the order of the draws: red, green, blue, alpha. An opaque colour skips the
  // alpha draw, so with one seed the opaque and translucent scenes differ from the second
  // rectangle on.
  SceneColor Color() {
    return SceneColor{static_cast<uint8_t>(Int(0, 255)), static_cast<uint8_t>(Int(0, 255)),
                      static_cast<uint8_t>(Int(0, 255)),
                      static_cast<uint8_t>(opaque_ ? 255 : Int(96, 255))};
  }

 private:
  std::mt19937 gen_;
  bool opaque_;
};

}  // namespace

Scene MakeScene(uint32_t seed, bool opaque) {
  Rng rng(seed, opaque);
  Scene scene;
  const double kPi = std::numbers::pi;
  for (int i = 0; i < kShapeCount; ++i) {
    double w = rng.Uniform(8, 256), h = rng.Uniform(8, 256);
    double x = rng.Uniform(0, kTargetSize - w), y = rng.Uniform(0, kTargetSize - h);
    // Sides are at least 8, so the upper bound is at least 4 and the range stays valid.
    double r = rng.Uniform(2, std::min(w, h) / 2);
    scene.rects.push_back({x, y, w, h, r, rng.Color()});
  }
  for (int i = 0; i < kShapeCount; ++i) {
    // A blob: four quadratic curves around a centre, controls pushed outward.
    double size = rng.Uniform(8, 256);
    double cx = rng.Uniform(size / 2, kTargetSize - size / 2);
    double cy = rng.Uniform(size / 2, kTargetSize - size / 2);
    CurveShape shape;
    double r = size / 2;
    auto at = [&](double a, double rad) {
      return Point{cx + std::cos(a) * rad, cy + std::sin(a) * rad};
    };
    double phase = rng.Uniform(0, 2 * kPi);
    shape.start = at(phase, r * rng.Uniform(0.4, 0.7));
    for (int k = 1; k <= 4; ++k) {
      double a = phase + k * kPi / 2;
      shape.controls.push_back(at(a - kPi / 4, r * rng.Uniform(0.8, 1.0)));
      // The last end reuses the start without a draw, so the outline closes exactly.
      shape.ends.push_back(k == 4 ? shape.start : at(a, r * rng.Uniform(0.4, 0.7)));
    }
    shape.color = rng.Color();
    scene.curves.push_back(shape);
  }
  for (int i = 0; i < kShapeCount; ++i) {
    // A star-like polygon: 20 vertices at sorted angles and random radii.
    double size = rng.Uniform(8, 256);
    double cx = rng.Uniform(size / 2, kTargetSize - size / 2);
    double cy = rng.Uniform(size / 2, kTargetSize - size / 2);
    PolygonShape shape;
    for (int k = 0; k < 20; ++k) {
      // The step is about 0.314 and the jitter stays below 0.25, so the angles keep rising.
      double a = 2 * kPi * k / 20 + rng.Uniform(0, 0.25);
      double rad = size / 2 * rng.Uniform(0.3, 1.0);
      shape.points.push_back({cx + std::cos(a) * rad, cy + std::sin(a) * rad});
    }
    shape.color = rng.Color();
    scene.polygons.push_back(shape);
  }
  return scene;
}

std::vector<uint8_t> MakePicture(int width, int height) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / width);
      p[1] = static_cast<uint8_t>(y * 255 / height);
      // Squares of 8 pixels: (8, 0) gives 220, (8, 8) gives 30.
      p[2] = ((x / 8 + y / 8) % 2) ? 220 : 30;
      p[3] = 255;
    }
  }
  return bytes;
}

}  // namespace orvane::bench
