// Our renderer and Cairo side by side on the same scenes: 1000 anti-aliased rounded
// rectangles, 1000 quadratic-curve shapes and 1000 20-vertex polygons of 8 to 256 pixels into
// a 1024 x 1024 RGBA buffer, and a bilinear 2x upscale of a 147 x 129 picture. Compare the
// pairs of lines, or the summary at the end: ours / Cairo in CPU time per case.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "render/context.h"
#include "render/image/image.h"
#include "scene.h"

namespace orvane::bench {
namespace {

const Scene& scene(bool opaque) {
  static const Scene translucent = MakeScene(20261216, false);
  static const Scene solid = MakeScene(20261216, true);
  return opaque ? solid : translucent;
}

render::Color ours(SceneColor c) { return render::Color{c.r, c.g, c.b, c.a}; }

void cairoColor(cairo_t* cr, SceneColor c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

enum class Kind { kRoundedRects, kCurves, kPolygons };

// One benchmark case: the kind of shape and whether the colours are opaque.
struct Case {
  Kind kind;
  bool opaque;
};

void drawOurs(render::Context& ctx, Case c) {
  const Scene& s = scene(c.opaque);
  switch (c.kind) {
    case Kind::kRoundedRects:
      for (const RoundedRectShape& r : s.rects) {
        ctx.SetColor(ours(r.color));
        ctx.FillRoundedRectangle(r.x, r.y, r.w, r.h, r.radius);
      }
      break;
    case Kind::kCurves:
      for (const CurveShape& c : s.curves) {
        ctx.SetColor(ours(c.color));
        ctx.BeginPath();
        ctx.MoveTo(c.start.x, c.start.y);
        for (size_t i = 0; i < c.ends.size(); ++i) {
          ctx.QuadricCurveTo(c.controls[i].x, c.controls[i].y, c.ends[i].x, c.ends[i].y);
        }
        ctx.ClosePath();
        ctx.Fill();
      }
      break;
    case Kind::kPolygons:
      for (const PolygonShape& p : s.polygons) {
        ctx.SetColor(ours(p.color));
        ctx.BeginPath();
        ctx.MoveTo(p.points[0].x, p.points[0].y);
        for (size_t i = 1; i < p.points.size(); ++i) ctx.LineTo(p.points[i].x, p.points[i].y);
        ctx.ClosePath();
        ctx.Fill();
      }
      break;
  }
}

void drawCairo(cairo_t* cr, Case k) {
  const Scene& s = scene(k.opaque);
  const double pi = std::numbers::pi;
  switch (k.kind) {
    case Kind::kRoundedRects:
      for (const RoundedRectShape& r : s.rects) {
        cairoColor(cr, r.color);
        cairo_new_path(cr);
        double x1 = r.x, y1 = r.y, x2 = r.x + r.w, y2 = r.y + r.h, rad = r.radius;
        cairo_arc(cr, x1 + rad, y1 + rad, rad, pi, 1.5 * pi);
        cairo_arc(cr, x2 - rad, y1 + rad, rad, 1.5 * pi, 2 * pi);
        cairo_arc(cr, x2 - rad, y2 - rad, rad, 0, 0.5 * pi);
        cairo_arc(cr, x1 + rad, y2 - rad, rad, 0.5 * pi, pi);
        cairo_close_path(cr);
        cairo_fill(cr);
      }
      break;
    case Kind::kCurves:
      for (const CurveShape& c : s.curves) {
        cairoColor(cr, c.color);
        cairo_new_path(cr);
        cairo_move_to(cr, c.start.x, c.start.y);
        Point from = c.start;
        for (size_t i = 0; i < c.ends.size(); ++i) {
          // Cairo has no quadratic segment: the equal cubic.
          Point q = c.controls[i], to = c.ends[i];
          cairo_curve_to(cr, from.x + 2.0 / 3 * (q.x - from.x), from.y + 2.0 / 3 * (q.y - from.y),
                         to.x + 2.0 / 3 * (q.x - to.x), to.y + 2.0 / 3 * (q.y - to.y), to.x, to.y);
          from = to;
        }
        cairo_close_path(cr);
        cairo_fill(cr);
      }
      break;
    case Kind::kPolygons:
      for (const PolygonShape& p : s.polygons) {
        cairoColor(cr, p.color);
        cairo_new_path(cr);
        cairo_move_to(cr, p.points[0].x, p.points[0].y);
        for (size_t i = 1; i < p.points.size(); ++i)
          cairo_line_to(cr, p.points[i].x, p.points[i].y);
        cairo_close_path(cr);
        cairo_fill(cr);
      }
      break;
  }
}

void BM_FillOurs(benchmark::State& state, Case kind) {
  render::Context ctx(kTargetSize, kTargetSize);
  for (auto _ : state) {
    state.PauseTiming();
    std::memset(ctx.Data().data(), 0, ctx.Data().size());
    state.ResumeTiming();
    drawOurs(ctx, kind);
    benchmark::DoNotOptimize(ctx.Data().data());
  }
  state.SetItemsProcessed(state.iterations() * kShapeCount);
}

void BM_FillCairo(benchmark::State& state, Case kind) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTargetSize, kTargetSize);
  cairo_t* cr = cairo_create(surface);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  unsigned char* data = cairo_image_surface_get_data(surface);
  size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(surface)) * kTargetSize;
  for (auto _ : state) {
    state.PauseTiming();
    cairo_surface_flush(surface);
    std::memset(data, 0, bytes);
    cairo_surface_mark_dirty(surface);
    state.ResumeTiming();
    drawCairo(cr, kind);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(data);
  }
  state.SetItemsProcessed(state.iterations() * kShapeCount);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

constexpr int kPictureWidth = 147;
constexpr int kPictureHeight = 129;

void BM_ScaleOurs(benchmark::State& state) {
  std::vector<uint8_t> picture = MakePicture(kPictureWidth, kPictureHeight);
  render::Image img = render::NewImage(picture, kPictureWidth, kPictureHeight, kPictureWidth * 4);
  render::Context ctx(2 * kPictureWidth, 2 * kPictureHeight);
  for (auto _ : state) {
    Error err =
        ctx.GetCanvas2D().TransformImageSimple(&img, 0, 0, 2 * kPictureWidth, 2 * kPictureHeight);
    benchmark::DoNotOptimize(err);
    benchmark::DoNotOptimize(ctx.Data().data());
  }
}

void BM_ScaleCairo(benchmark::State& state) {
  std::vector<uint8_t> picture = MakePicture(kPictureWidth, kPictureHeight);
  cairo_surface_t* src = cairo_image_surface_create_for_data(
      picture.data(), CAIRO_FORMAT_ARGB32, kPictureWidth, kPictureHeight, kPictureWidth * 4);
  cairo_surface_t* dst =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * kPictureWidth, 2 * kPictureHeight);
  cairo_t* cr = cairo_create(dst);
  cairo_scale(cr, 2, 2);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  for (auto _ : state) {
    cairo_paint(cr);
    cairo_surface_flush(dst);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(dst));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(dst);
  cairo_surface_destroy(src);
}

BENCHMARK_CAPTURE(BM_FillOurs, RoundedRects, Case{Kind::kRoundedRects, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillCairo, RoundedRects, Case{Kind::kRoundedRects, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillOurs, RoundedRectsOpaque, Case{Kind::kRoundedRects, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillCairo, RoundedRectsOpaque, Case{Kind::kRoundedRects, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillOurs, QuadraticCurves, Case{Kind::kCurves, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillCairo, QuadraticCurves, Case{Kind::kCurves, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillOurs, QuadraticCurvesOpaque, Case{Kind::kCurves, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillCairo, QuadraticCurvesOpaque, Case{Kind::kCurves, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillOurs, Polygons20, Case{Kind::kPolygons, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillCairo, Polygons20, Case{Kind::kPolygons, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillOurs, Polygons20Opaque, Case{Kind::kPolygons, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FillCairo, Polygons20Opaque, Case{Kind::kPolygons, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleCairo)->Unit(benchmark::kMicrosecond);

// The console output, then one line per case with both CPU times (the median of the
// repetitions) and ours / Cairo.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      // "BM_FillOurs/RoundedRects" -> side "Ours", case "Fill/RoundedRects".
      const std::string name = run.benchmark_name();
      for (const char* side : {"Ours", "Cairo"}) {
        const size_t at = name.find(side);
        if (at == std::string::npos) continue;
        const std::string key = name.substr(3, at - 3) + name.substr(at + std::strlen(side));
        const double seconds =
            run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        (std::strcmp(side, "Ours") == 0 ? ours_ : cairo_)[key].push_back(seconds);
        break;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-28s %12s %12s %8s\n", "case (CPU time, median)", "ours", "cairo", "ratio");
    for (const auto& [key, ourRuns] : ours_) {
      const auto it = cairo_.find(key);
      if (it == cairo_.end()) continue;
      const double ours = median(ourRuns);
      const double cairo = median(it->second);
      if (cairo <= 0) continue;
      std::printf("%-28s %10.3f ms %10.3f ms %8.2f\n", key.c_str(), ours * 1e3, cairo * 1e3,
                  ours / cairo);
    }
    std::fflush(stdout);
  }

 private:
  // The median of a case's repetitions (the upper middle one for an even count).
  static double median(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
  }

  std::map<std::string, std::vector<double>> ours_;
  std::map<std::string, std::vector<double>> cairo_;
};

}  // namespace
}  // namespace orvane::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  orvane::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
