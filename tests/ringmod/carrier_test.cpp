// The carrier against its closed form: sample k is -sin(theta_k), theta_0 = 0
// and theta_{k+1} = theta_k - step, whatever the run lengths, step changes and
// silent advances in between, with either kernel.
#include "ringmod/carrier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "ringmod/carrier_kernels.h"

namespace orvane::ringmod {
namespace {

constexpr double kTolerance = 1e-6;

struct Case {
  const char* name;
  std::vector<int> counts;  // run lengths, used in turn until `frames` are done
  int64_t frames;
  double hertz;
  int changeEvery;  // runs between step changes; 0 for none
};

class CarrierTest : public ::testing::TestWithParam<bool> {
 protected:
  Carrier Make() const {
    Carrier carrier;
    if (GetParam()) carrier.UsePortableKernel();
    return carrier;
  }
};

double stepFor(double hertz) { return hertz * 2 * std::numbers::pi / 44100; }

TEST_P(CarrierTest, FollowsTheClosedForm) {
  const Case cases[] = {
      {"single frames", {1}, 600, 1000, 0},
      {"odd runs", {1, 7, 15, 16, 17, 31, 255, 256, 100}, 40'000, 440, 0},
      {"whole runs past the refresh", {256}, 100'000, 1000, 0},
      {"automation in short runs", {2, 32, 3, 29}, 60'000, 10, 1},
      {"automation every few runs", {64, 17, 256}, 200'000, 0.1, 3},
      {"large step", {256, 13}, 30'000, 15000, 2},
      // Either side of the short series' limit (0.2 radians) and between it and the long one's.
      {"step just below 0.2", {5, 27}, 40'000, 1400, 0},
      {"step just above 0.2", {5, 27}, 40'000, 1410, 0},
      {"medium step", {5, 27}, 40'000, 4000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Carrier carrier = Make();
    double hertz = c.hertz;
    carrier.SetStep(stepFor(hertz));
    double theta = 0;
    float out[256];
    int64_t done = 0;
    double worst = 0;
    for (size_t run = 0; done < c.frames; ++run) {
      if (c.changeEvery > 0 && run % static_cast<size_t>(c.changeEvery) == 0) {
        hertz = hertz * 1.37 > 1000 ? c.hertz : hertz * 1.37;
        carrier.SetStep(stepFor(hertz));
      }
      const int count = c.counts[run % c.counts.size()];
      carrier.Fill(out, count);
      for (int i = 0; i < count; ++i) {
        worst = std::max(worst, std::abs(out[i] + std::sin(theta)));
        theta -= carrier.Step();
      }
      done += count;
    }
    EXPECT_LT(worst, kTolerance);
  }
}

TEST_P(CarrierTest, AdvanceKeepsThePhase) {
  Carrier carrier = Make();
  carrier.SetStep(stepFor(440));
  float out[256];
  carrier.Fill(out, 100);
  carrier.Advance(12'345);
  carrier.Fill(out, 50);
  const double step = carrier.Step();
  for (int i = 0; i < 50; ++i) {
    EXPECT_NEAR(out[i], -std::sin(-(100 + 12'345 + i) * step), kTolerance) << i;
  }
}

TEST_P(CarrierTest, StartsAtNegativeZero) {
  Carrier carrier = Make();
  carrier.SetStep(stepFor(10));
  float out[256];
  carrier.Fill(out, 3);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_TRUE(std::signbit(out[0]));
  EXPECT_NEAR(out[1], std::sin(stepFor(10)), kTolerance);
}

TEST_P(CarrierTest, NonFiniteStepStandsStill) {
  Carrier carrier = Make();
  carrier.SetStep(stepFor(1000));
  float out[256];
  carrier.Fill(out, 40);
  const float last = out[39];
  carrier.SetStep(std::nan(""));
  EXPECT_EQ(carrier.Step(), 0);
  carrier.Fill(out, 20);
  const float next = static_cast<float>(-std::sin(-40 * stepFor(1000)));
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(out[i], next, kTolerance) << i;
  EXPECT_NE(out[0], last);
}

// Modulate gives exactly the products of Fill and a plain multiply, for run
// lengths around the span and vector widths, across step changes and in place.
TEST_P(CarrierTest, ModulateIsFillTimesTheInput) {
  constexpr int kChannels = 3;
  Carrier filled = Make();
  Carrier direct = Make();
  std::vector<float> input(600);
  for (size_t k = 0; k < input.size(); ++k) input[k] = static_cast<float>(std::sin(0.05 * k));
  int run = 0;
  for (int count : {1, 3, 4, 5, 8, 31, 32, 33, 64, 65, 100, 257, 600}) {
    SCOPED_TRACE(count);
    const double step = stepFor(run++ % 2 == 0 ? 440 : 997);
    filled.SetStep(step);
    direct.SetStep(step);
    std::vector<float> carrier(static_cast<size_t>(count));
    filled.Fill(carrier.data(), count);
    std::vector<std::vector<float>> out(kChannels, std::vector<float>(input.size() + 1, 9.0f));
    std::vector<float> inPlace(input);
    const float* in[kChannels] = {input.data(), input.data(), inPlace.data()};
    float* targets[kChannels] = {out[0].data(), out[1].data(), inPlace.data()};
    direct.Modulate(in, targets, kChannels, count);
    for (int ch = 0; ch < kChannels; ++ch) {
      const float* got = targets[ch];
      for (int k = 0; k < count; ++k) {
        ASSERT_EQ(got[k], input[static_cast<size_t>(k)] * carrier[static_cast<size_t>(k)])
            << "channel " << ch << ", frame " << k;
      }
    }
    EXPECT_EQ(out[0][static_cast<size_t>(count)], 9.0f) << "nothing written past the frames";
  }
}

// The widest lane maker makes the very lanes of the portable one (same products, no fused
// multiply-adds), for steps across the whole range and of both signs.
TEST(CarrierLanesTest, TheWidestLaneMakerMatchesThePortableOneBitForBit) {
  for (double hertz : {0.01, 0.1, 10.0, 440.0, 997.0, 1000.0, 4000.0, 15000.0, -440.0}) {
    SCOPED_TRACE(hertz);
    const double step = stepFor(hertz);
    const carrierkernels::Point turn{-std::sin(step), std::cos(step)};
    Carrier::Lanes portable;
    Carrier::Lanes widest;
    carrierkernels::MakeLanesPortable(portable, turn);
    carrierkernels::WidestLaneMaker()(widest, turn);
    EXPECT_EQ(std::memcmp(&portable, &widest, sizeof(Carrier::Lanes)), 0);
    EXPECT_EQ(portable.sin[1], turn.sin);
    EXPECT_NEAR(portable.sin[31], -std::sin(31 * step), 1e-14);
    EXPECT_NEAR(portable.negCos[31], -std::cos(31 * step), 1e-7);
    EXPECT_NEAR(portable.strideSin, -std::sin(32 * step), 1e-14);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, CarrierTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Portable" : "Widest";
                         });

}  // namespace
}  // namespace orvane::ringmod
