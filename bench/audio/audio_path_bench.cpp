// The audio path as a host drives it: ProcessData built on the host side, the built bundle's
// process entry (dispatch), the component's pipeline and the ring modulator, for stereo and quad
// blocks of 32 and 512 frames, with and without 16 automation points per block. Beside it, on
// the same buffers, two references: the plain serial loop (the carrier rotated frame by frame in
// double precision, every channel multiplied by it) and a memcpy of the same samples (the memory
// limit). After the run a summary prints the ratios module/serial, module/memcpy and
// automation/no automation for every case.
//
// Run with --benchmark_repetitions=N to have the summary use the medians. A bundle folder given as
// the only other argument is measured instead of the built one (to compare two builds).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "instance.h"
#include "median_reporter.h"
#include "module.h"
#include "process_block.h"
#include "vst3/vst3.h"

namespace orvane {
namespace {

constexpr double kRate = 48000;
constexpr int kPoints = 16;
constexpr int kChannelCounts[] = {2, 4};
constexpr int kFrameCounts[] = {32, 512};

std::unique_ptr<host::Module> loadedModule;

const char* className(int channels) {
  return channels == 2 ? "Ring Modulator Stereo" : "Ring Modulator Quad";
}

// The block's buses: one input and one output bus of `channels` channels; the inputs carry a
// signal that changes from frame to frame.
std::unique_ptr<host::ProcessBlock> makeBlock(int channels, int frames) {
  auto block = std::make_unique<host::ProcessBlock>(std::vector<vst3::int32>{channels},
                                                    std::vector<vst3::int32>{channels}, frames);
  for (int ch = 0; ch < channels; ++ch) {
    std::span<float> in = block->Input(0, static_cast<size_t>(ch));
    for (size_t n = 0; n < in.size(); ++n) {
      in[n] = 0.5f * static_cast<float>(std::sin(0.01 * static_cast<double>(n) + ch));
    }
  }
  return block;
}

// Channel pointers of the block's one bus of each direction.
struct Channels {
  std::vector<const float*> in;
  std::vector<float*> out;
};

Channels channelsOf(host::ProcessBlock& block, int channels) {
  Channels list;
  for (int ch = 0; ch < channels; ++ch) {
    list.in.push_back(block.Input(0, static_cast<size_t>(ch)).data());
    list.out.push_back(block.Output(0, static_cast<size_t>(ch)).data());
  }
  return list;
}

// The whole module path: one process call through the bundle's IAudioProcessor per iteration.
void moduleBlock(benchmark::State& state, int channels, int frames, int points) {
  auto [instance, err] = host::Instance::Create(*loadedModule, className(channels));
  if (err) {
    state.SkipWithError(err.Message().c_str());
    return;
  }
  if (Error startErr =
          host::StartProcessing(instance->component(), instance->processor(), kRate, frames)) {
    state.SkipWithError(startErr.Message().c_str());
    return;
  }
  auto block = makeBlock(channels, frames);
  // A ramp over the block, so every segment runs at a new frequency.
  for (int i = 0; i < points; ++i) {
    block->inputChanges.AddPoint(0, i * frames / points, 0.55 + 0.1 * i / points);
  }
  vst3::IAudioProcessor* processor = instance->processor();
  vst3::ProcessData* data = block->Data();
  for (auto _ : state) {
    vst3::tresult result = processor->lpVtbl->process(processor, data);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
    if (result != vst3::kResultOk) {
      state.SkipWithError("process refused");
      break;
    }
  }
  host::StopProcessing(instance->component(), processor);
  state.SetItemsProcessed(state.iterations() * frames);
}

// The plain serial loop: the carrier rotated by (sin phi, cos phi) every frame in double
// precision, and every channel multiplied by it, one frame after the other.
void serialBlock(benchmark::State& state, int channels, int frames) {
  auto block = makeBlock(channels, frames);
  const Channels list = channelsOf(*block, channels);
  const double phi = 10.0 * 2 * std::numbers::pi / kRate;
  const double ss = std::sin(phi);
  const double cs = std::cos(phi);
  double s = -0.0;
  double c = -1.0;
  const float* const* in = list.in.data();
  float* const* out = list.out.data();
  for (auto _ : state) {
    for (int n = 0; n < frames; ++n) {
      const float carrier = static_cast<float>(s);
      for (int ch = 0; ch < channels; ++ch) out[ch][n] = in[ch][n] * carrier;
      const double next = cs * s - ss * c;
      c = cs * c + ss * s;
      s = next;
    }
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(c);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames);
}

// The memory limit: the same samples copied from input to output.
void memcpyBlock(benchmark::State& state, int channels, int frames) {
  auto block = makeBlock(channels, frames);
  const Channels list = channelsOf(*block, channels);
  const size_t bytes = static_cast<size_t>(frames) * sizeof(float);
  for (auto _ : state) {
    for (int ch = 0; ch < channels; ++ch) std::memcpy(list.out[ch], list.in[ch], bytes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames);
}

std::string caseName(const char* kind, int channels, int frames) {
  return std::string(kind) + "/ch:" + std::to_string(channels) +
         "/frames:" + std::to_string(frames);
}

std::string moduleName(int channels, int frames, int points) {
  return caseName("module", channels, frames) + "/points:" + std::to_string(points);
}

void printSummary(const bench::MedianReporter& reporter) {
  std::printf(
      "\nAudio path summary (ns per block; targets: mod/ser <= 0.55 at 32 frames and no worse "
      "at 512; 16p/ser <= 6 at 32 frames and <= 1.3 at 512; earlier: mod/mcpy <= 3 at 512, "
      "16p/0p <= 1.3)\n");
  std::printf("%-18s %10s %10s %10s %10s %9s %9s %9s %9s\n", "case", "serial", "memcpy", "module",
              "module+16", "mod/ser", "mod/mcpy", "16p/ser", "16p/0p");
  for (int channels : kChannelCounts) {
    for (int frames : kFrameCounts) {
      const double serial = reporter.CpuTime(caseName("serial", channels, frames));
      const double copy = reporter.CpuTime(caseName("memcpy", channels, frames));
      const double plain = reporter.CpuTime(moduleName(channels, frames, 0));
      const double automated = reporter.CpuTime(moduleName(channels, frames, kPoints));
      if (serial <= 0 || copy <= 0 || plain <= 0 || automated <= 0) continue;
      const std::string label =
          std::string(channels == 2 ? "stereo" : "quad") + " " + std::to_string(frames);
      std::printf("%-18s %10.1f %10.1f %10.1f %10.1f %9.3f %9.3f %9.3f %9.3f\n", label.c_str(),
                  serial, copy, plain, automated, plain / serial, plain / copy, automated / serial,
                  automated / plain);
    }
  }
}

void registerBenchmarks() {
  for (int channels : kChannelCounts) {
    for (int frames : kFrameCounts) {
      benchmark::RegisterBenchmark(caseName("serial", channels, frames).c_str(), serialBlock,
                                   channels, frames);
      benchmark::RegisterBenchmark(caseName("memcpy", channels, frames).c_str(), memcpyBlock,
                                   channels, frames);
      for (int points : {0, kPoints}) {
        benchmark::RegisterBenchmark(moduleName(channels, frames, points).c_str(), moduleBlock,
                                     channels, frames, points);
      }
    }
  }
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  using namespace orvane;
  benchmark::Initialize(&argc, argv);
  if (argc > 2) return benchmark::ReportUnrecognizedArguments(argc, argv) ? 1 : 0;
  auto [module, err] = host::Module::Load(argc == 2 ? argv[1] : ORVANE_BUNDLE_DIR);
  if (err) {
    std::fprintf(stderr, "audio_path_bench: %s\n", err.Message().c_str());
    return 1;
  }
  loadedModule = std::move(module);
  registerBenchmarks();
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  printSummary(reporter);
  loadedModule.reset();
  return 0;
}
