// One hour of audio through the built bundle, faster than real time: a constant input of 1.0
// through a mono instance in blocks of 4096 frames, for slow and fast carriers at three rates.
// At the end the carrier must still be the closed form sin(k * step): its peak over the last
// second within 1e-4 of 1, its frequency exact by the zero crossings of the last 10 seconds, its
// phase and amplitude by a least-squares fit against the closed form, and no output sample in
// the whole hour NaN, infinite or subnormal. Sanitizer builds run a shorter stretch.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "bundle_suite.h"
#include "host_faults.h"
#include "module.h"
#include "process_block.h"
#include "vst3/vst3.h"

namespace orvane::host::faults {
namespace {

using namespace vst3;

#ifdef ORVANE_SANITIZED
constexpr int64_t kSeconds = 120;
#else
constexpr int64_t kSeconds = 3600;
#endif
constexpr int32 kBlock = 4096;
constexpr int64_t kWindowSeconds = 10;

struct LongRun {
  double hz;
  double rate;
};

std::string name(const ::testing::TestParamInfo<LongRun>& info) {
  std::string text =
      std::to_string(info.param.hz) + "Hz_at_" + std::to_string(static_cast<int>(info.param.rate));
  for (char& c : text) {
    if (c == '.') c = '_';
  }
  return text;
}

// NaN, infinity or a subnormal number.
bool abnormal(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const uint32_t exponent = bits & 0x7F800000u;
  return exponent == 0x7F800000u || (exponent == 0 && (bits & 0x007FFFFFu) != 0);
}

struct Figures {
  double peak = 0;        // largest |output| over the last second
  double maxError = 0;    // largest |output - closed form| over the window
  double amplitude = 0;   // fitted against the closed form over the window
  double phaseError = 0;  // radians, fitted likewise
  int64_t crossings = 0;  // zero crossings over the window
  double expectedCrossings = 0;
  double frequencyError = 0;  // Hz, from the first and last crossing of the window
};

// Compares the window (frames first..first + window.size() of the run) with sin(k * step).
Figures analyse(const std::vector<float>& window, int64_t first, double step, double rate) {
  Figures fig;
  const size_t lastSecond = window.size() - static_cast<size_t>(rate);
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  for (size_t i = 0; i < window.size(); ++i) {
    const long double theta = static_cast<long double>(first + static_cast<int64_t>(i)) * step;
    const double s = static_cast<double>(std::sin(theta));
    const double c = static_cast<double>(std::cos(theta));
    const double y = window[i];
    fig.maxError = std::max(fig.maxError, std::fabs(y - s));
    if (i >= lastSecond) fig.peak = std::max(fig.peak, std::fabs(y));
    ss += s * s;
    sc += s * c;
    cc += c * c;
    ys += y * s;
    yc += y * c;
  }
  // y = a sin(theta) + b cos(theta) = A sin(theta + delta).
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det;
  const double b = (yc * ss - ys * sc) / det;
  fig.amplitude = std::hypot(a, b);
  fig.phaseError = std::atan2(b, a);

  // Zero crossings, each placed between its two frames by linear interpolation.
  double firstCrossing = -1, lastCrossing = -1;
  for (size_t i = 1; i < window.size(); ++i) {
    const float y0 = window[i - 1], y1 = window[i];
    if ((y0 < 0 && y1 >= 0) || (y0 >= 0 && y1 < 0)) {
      const double at = static_cast<double>(i - 1) + y0 / (static_cast<double>(y0) - y1);
      if (firstCrossing < 0) firstCrossing = at;
      lastCrossing = at;
      ++fig.crossings;
    }
  }
  const double hz = step * rate / (2 * std::numbers::pi);
  fig.expectedCrossings = 2 * hz * static_cast<double>(window.size()) / rate;
  if (fig.crossings >= 2) {
    const double measured =
        static_cast<double>(fig.crossings - 1) / 2 / ((lastCrossing - firstCrossing) / rate);
    fig.frequencyError = measured - hz;
  }
  return fig;
}

class LongRunTest : public BundleSuite<::testing::TestWithParam<LongRun>> {
 protected:
};

TEST_P(LongRunTest, TheCarrierStaysExactForAnHour) {
  const LongRun run = GetParam();
  Faces faces = Faces::Create(module->factory(), kMono);
  ASSERT_NE(faces.units, nullptr);
  ASSERT_TRUE(faces.Start(run.rate, kBlock));
  IEditController* controller = faces.controller;
  const double normalized =
      controller->lpVtbl->plainParamToNormalized(controller, kFrequency, run.hz);
  ASSERT_EQ(controller->lpVtbl->setParamNormalized(controller, kFrequency, normalized), kResultOk);
  const float hz = faces.PlainFrequency(normalized);
  ASSERT_NEAR(hz, run.hz, run.hz * 1e-6);
  const double step = CarrierStep(hz, run.rate);

  const int64_t total = kSeconds * static_cast<int64_t>(run.rate);
  const int64_t windowStart = total - kWindowSeconds * static_cast<int64_t>(run.rate);
  std::vector<float> window(static_cast<size_t>(total - windowStart));
  ProcessBlock block({1}, {1}, kBlock);
  block.FillInputs(1.0f);
  block.withTransport = false;
  int64_t abnormalSamples = 0;
  int64_t failedBlocks = 0;
  const auto began = std::chrono::steady_clock::now();
  for (int64_t done = 0; done < total;) {
    block.frames = static_cast<int32>(std::min<int64_t>(kBlock, total - done));
    if (faces.Process(block.Data()) != kResultOk) ++failedBlocks;
    const float* out = block.Output(0, 0).data();
    int64_t bad = 0;
    for (int32 i = 0; i < block.frames; ++i) bad += abnormal(out[i]) ? 1 : 0;
    abnormalSamples += bad;
    if (done + block.frames > windowStart) {
      const int64_t from = std::max<int64_t>(done, windowStart);
      std::memcpy(window.data() + (from - windowStart), out + (from - done),
                  static_cast<size_t>(done + block.frames - from) * sizeof(float));
    }
    done += block.frames;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  faces.Stop();
  EXPECT_EQ(faces.ReleaseAll(), 0u);

  EXPECT_EQ(failedBlocks, 0);
  EXPECT_EQ(abnormalSamples, 0) << "NaN, infinite or subnormal output samples";
  for (float in : block.Input(0, 0)) ASSERT_EQ(in, 1.0f) << "the input was written";

  const Figures fig = analyse(window, windowStart, step, run.rate);
  std::printf(
      "%g Hz at %g Hz, %lld s of audio in %.2f s: peak over the last second %.9f, fitted "
      "amplitude %.9f, phase error %.3g rad, largest deviation from the closed form %.3g, "
      "crossings %lld (expected %.1f), frequency error %.3g Hz\n",
      run.hz, run.rate, static_cast<long long>(kSeconds), seconds, fig.peak, fig.amplitude,
      fig.phaseError, fig.maxError, static_cast<long long>(fig.crossings), fig.expectedCrossings,
      fig.frequencyError);
  RecordProperty("peak", std::to_string(fig.peak));
  RecordProperty("frequency_error_hz", std::to_string(fig.frequencyError));
  RecordProperty("seconds", std::to_string(seconds));

  EXPECT_NEAR(fig.amplitude, 1.0, 1e-4);
  EXPECT_NEAR(fig.phaseError, 0.0, 1e-6);
  EXPECT_LT(fig.maxError, 1e-6);
  if (run.hz >= 1) {
    EXPECT_NEAR(fig.peak, 1.0, 1e-4) << "peak over the last second";
  }
  if (run.hz >= 100) {
    // Over 10 seconds the count can differ from 20 f by one, at the window's edges.
    EXPECT_NEAR(static_cast<double>(fig.crossings), fig.expectedCrossings, 1.0);
    EXPECT_NEAR(fig.frequencyError, 0.0, 1e-5);
  }
}

INSTANTIATE_TEST_SUITE_P(Carriers, LongRunTest,
                         ::testing::Values(LongRun{0.01, 44100}, LongRun{0.01, 48000},
                                           LongRun{0.01, 96000}, LongRun{1, 44100},
                                           LongRun{1, 48000}, LongRun{1, 96000},
                                           LongRun{440, 44100}, LongRun{440, 48000},
                                           LongRun{440, 96000}, LongRun{1000, 44100},
                                           LongRun{1000, 48000}, LongRun{1000, 96000}),
                         name);

}  // namespace
}  // namespace orvane::host::faults
