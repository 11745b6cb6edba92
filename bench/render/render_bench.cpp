// Our renderer and Cairo side by side on the same scenes: 1000 anti-aliased rounded
// rectangles, 1000 quadratic-curve shapes and 1000 20-vertex polygons of 8 to 256 pixels into
// a 1024 x 1024 RGBA buffer, and a bilinear 2x upscale of a 147 x 129 picture. Compare the
// pairs of lines, or the two summaries at the end: ours / Cairo in CPU time per case from the
// benchmarks' medians, and from rounds in which both sides draw the case one right after the
// other (the steadier figure on a shared machine).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <numbers>
#include <string>
#include <string_view>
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

// The two sides of every case, set up once. Clear() readies the target for the next frame and
// is not timed; Frame() draws one frame of the case and is.
class OursFill {
 public:
  explicit OursFill(Case kind) : ctx_(kTargetSize, kTargetSize), kind_(kind) {}
  static constexpr bool kClears = true;
  void Clear() { std::memset(ctx_.Data().data(), 0, ctx_.Data().size()); }
  void Frame() {
    drawOurs(ctx_, kind_);
    benchmark::DoNotOptimize(ctx_.Data().data());
  }

 private:
  render::Context ctx_;
  Case kind_;
};

class CairoFill {
 public:
  explicit CairoFill(Case kind)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTargetSize, kTargetSize)),
        cr_(cairo_create(surface_)),
        kind_(kind) {
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
  }
  ~CairoFill() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  CairoFill(const CairoFill&) = delete;
  CairoFill& operator=(const CairoFill&) = delete;
  static constexpr bool kClears = true;
  void Clear() {
    cairo_surface_flush(surface_);
    const size_t bytes =
        static_cast<size_t>(cairo_image_surface_get_stride(surface_)) * kTargetSize;
    std::memset(cairo_image_surface_get_data(surface_), 0, bytes);
    cairo_surface_mark_dirty(surface_);
  }
  void Frame() {
    drawCairo(cr_, kind_);
    cairo_surface_flush(surface_);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface_));
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  Case kind_;
};

constexpr int kPictureWidth = 147;
constexpr int kPictureHeight = 129;

class OursScale {
 public:
  OursScale()
      : picture_(MakePicture(kPictureWidth, kPictureHeight)),
        img_(render::NewImage(picture_, kPictureWidth, kPictureHeight, kPictureWidth * 4)),
        ctx_(2 * kPictureWidth, 2 * kPictureHeight) {}
  static constexpr bool kClears = false;
  void Clear() {}
  void Frame() {
    Error err =
        ctx_.GetCanvas2D().TransformImageSimple(&img_, 0, 0, 2 * kPictureWidth, 2 * kPictureHeight);
    benchmark::DoNotOptimize(err);
    benchmark::DoNotOptimize(ctx_.Data().data());
  }

 private:
  std::vector<uint8_t> picture_;
  render::Image img_;
  render::Context ctx_;
};

class CairoScale {
 public:
  CairoScale()
      : picture_(MakePicture(kPictureWidth, kPictureHeight)),
        src_(cairo_image_surface_create_for_data(picture_.data(), CAIRO_FORMAT_ARGB32,
                                                 kPictureWidth, kPictureHeight, kPictureWidth * 4)),
        dst_(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * kPictureWidth, 2 * kPictureHeight)),
        cr_(cairo_create(dst_)) {
    cairo_scale(cr_, 2, 2);
    cairo_set_source_surface(cr_, src_, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
  }
  ~CairoScale() {
    cairo_destroy(cr_);
    cairo_surface_destroy(dst_);
    cairo_surface_destroy(src_);
  }
  CairoScale(const CairoScale&) = delete;
  CairoScale& operator=(const CairoScale&) = delete;
  static constexpr bool kClears = false;
  void Clear() {}
  void Frame() {
    cairo_paint(cr_);
    cairo_surface_flush(dst_);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(dst_));
  }

 private:
  std::vector<uint8_t> picture_;
  cairo_surface_t* src_;
  cairo_surface_t* dst_;
  cairo_t* cr_;
};

template <class Side, class... Args>
void runSide(benchmark::State& state, Args... args) {
  Side side(args...);
  for (auto _ : state) {
    if constexpr (Side::kClears) {
      state.PauseTiming();
      side.Clear();
      state.ResumeTiming();
    }
    side.Frame();
  }
  if constexpr (Side::kClears) state.SetItemsProcessed(state.iterations() * kShapeCount);
}

void BM_FillOurs(benchmark::State& state, Case kind) { runSide<OursFill>(state, kind); }
void BM_FillCairo(benchmark::State& state, Case kind) { runSide<CairoFill>(state, kind); }
void BM_ScaleOurs(benchmark::State& state) { runSide<OursScale>(state); }
void BM_ScaleCairo(benchmark::State& state) { runSide<CairoScale>(state); }

// The fill cases, each run by ours and by Cairo.
struct NamedCase {
  const char* name;
  Case kind;
};
constexpr NamedCase kFillCases[] = {
    {"RoundedRects", {Kind::kRoundedRects, false}},
    {"RoundedRectsOpaque", {Kind::kRoundedRects, true}},
    {"QuadraticCurves", {Kind::kCurves, false}},
    {"QuadraticCurvesOpaque", {Kind::kCurves, true}},
    {"Polygons20", {Kind::kPolygons, false}},
    {"Polygons20Opaque", {Kind::kPolygons, true}},
};

void registerBenchmarks() {
  for (const NamedCase& c : kFillCases) {
    benchmark::RegisterBenchmark((std::string("BM_FillOurs/") + c.name).c_str(), BM_FillOurs,
                                 c.kind)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_FillCairo/") + c.name).c_str(), BM_FillCairo,
                                 c.kind)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("BM_ScaleOurs", BM_ScaleOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_ScaleCairo", BM_ScaleCairo)->Unit(benchmark::kMicrosecond);
}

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

// Paired rounds: ours and Cairo draw a case one right after the other, in turns of order, and
// every round gives one ratio of their CPU times. The median of those ratios holds when the
// machine's speed drifts during the run (a shared machine does), which in the summary above can
// move whole repetitions of one side.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

template <class Side>
double timeFrames(Side& side, int frames) {
  double total = 0;
  for (int i = 0; i < frames; ++i) {
    side.Clear();
    const double start = threadSeconds();
    side.Frame();
    total += threadSeconds() - start;
  }
  return total / frames;
}

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <class Ours, class Cairo, class... Args>
void pairedCase(const std::string& name, int rounds, int frames, Args... args) {
  Ours ours(args...);
  Cairo cairo(args...);
  timeFrames(ours, frames);  // warm-up: caches, lazily built tables
  timeFrames(cairo, frames);
  std::vector<double> ourTimes, cairoTimes, ratios;
  for (int round = 0; round < rounds; ++round) {
    double mine = 0, theirs = 0;
    if (round % 2 == 0) {
      mine = timeFrames(ours, frames);
      theirs = timeFrames(cairo, frames);
    } else {
      theirs = timeFrames(cairo, frames);
      mine = timeFrames(ours, frames);
    }
    ourTimes.push_back(mine);
    cairoTimes.push_back(theirs);
    ratios.push_back(mine / theirs);
  }
  std::printf("%-28s %10.3f ms %10.3f ms %8.2f\n", name.c_str(), medianOf(ourTimes) * 1e3,
              medianOf(cairoTimes) * 1e3, medianOf(ratios));
  std::fflush(stdout);
}

void runPaired(int rounds) {
  std::printf("\n%-28s %12s %12s %8s\n", "case (paired, median)", "ours", "cairo", "ratio");
  for (const NamedCase& c : kFillCases) {
    pairedCase<OursFill, CairoFill>(std::string("Fill/") + c.name, rounds, 1, c.kind);
  }
  // About 100 us a frame: a hundred frames make one timing.
  pairedCase<OursScale, CairoScale>("Scale", rounds, 100);
}

}  // namespace
}  // namespace orvane::bench

// --paired_rounds=N (default 21; 0 for none) sets the rounds of the paired run after the
// benchmarks; every other argument is Google Benchmark's.
int main(int argc, char** argv) {
  int rounds = 21;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    constexpr std::string_view kFlag = "--paired_rounds=";
    const std::string_view arg = argv[i];
    if (arg.substr(0, kFlag.size()) == kFlag) {
      rounds = std::atoi(argv[i] + kFlag.size());
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  orvane::bench::registerBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  orvane::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (rounds > 0) orvane::bench::runPaired(rounds);
  return 0;
}
