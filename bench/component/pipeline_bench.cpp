// The cost of one process call through the host boundary's view into the pipeline and the ring
// modulator, for a stereo block with a varying number of automation points.
#include <benchmark/benchmark.h>

#include <memory>

#include "bridge/process_data.h"
#include "process_block.h"
#include "ringmod/processor.h"
#include "runtime/component/component_impl.h"

namespace orvane {
namespace {

void BM_ProcessStereoBlock(benchmark::State& state) {
  constexpr int32_t kFrames = 512;
  const int points = static_cast<int>(state.range(0));
  auto component = component::newComponent(ringmod::newProcessor(2));
  component::ProcessSetup setup{.MaxSamplesPerBlock = kFrames, .SampleRate = 48000};
  if (component->Initialize(nullptr) || component->SetupProcessing(&setup) ||
      component->SetActive(true) || component->SetProcessing(true)) {
    state.SkipWithError("setup failed");
    return;
  }
  host::ProcessBlock block({2}, {2}, kFrames);
  block.FillInputs(0.5f);
  for (int i = 0; i < points; ++i) {
    block.inputChanges.AddPoint(ringmod::kFrequencyID, i * kFrames / points, (i % 10) / 10.0);
  }
  for (auto _ : state) {
    bridge::processDataBlock view(*block.Data());
    benchmark::DoNotOptimize(component->Process(&view));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ProcessStereoBlock)->Arg(0)->Arg(1)->Arg(16)->Arg(512);

}  // namespace
}  // namespace orvane

BENCHMARK_MAIN();
