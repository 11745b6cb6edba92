// The ring modulator's output compared with the closed form of its carrier:
// sample k of a fresh processor is sin(theta_k), theta_0 = 0 (shown as -0.0),
// theta_{k+1} = theta_k + 2 pi f / rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "ringmod/processor.h"
#include "ringmod/product.h"
#include "runtime/param/registry.h"
#include "runtime/process/context.h"

namespace orvane::ringmod {
namespace {

using Channels = std::vector<std::vector<float>>;

constexpr double kTwoPi = 2 * std::numbers::pi;

// The phase step for the frequency the parameter holds now, as a 32-bit
// float like the carrier reads it.
double stepOf(const Processor& processor, double rate = 44100) {
  // The narrowing to float comes first and the rest is double arithmetic, so the reference uses
  // the same rounded frequency as the carrier. The default 10 Hz at 44100 gives a step of about
  // 0.0014248 radians.
  return static_cast<float>(processor.Frequency().GetPlain()) * kTwoPi / rate;
}

// Feeds `processor` with a context of `inputs.size()` input and `outputs`
// output channels; each call processes the next `frames` frames.
class Feeder {
 public:
  // The processor is held by reference and must outlive the feeder. Input buffers are allocated
  // for maxBlock frames and are not resized later, so no call may ask for more frames than that.
  Feeder(plugin::Processor& processor, size_t inputs, size_t outputs, int32_t maxBlock = 4096)
      : processor_(processor),
        context_(process::NewContext(maxBlock, processor.GetParameters())),
        in_(inputs, std::vector<float>(static_cast<size_t>(maxBlock))),
        out_(outputs, std::vector<float>(static_cast<size_t>(maxBlock))) {}

  // Processes the input `in` (one vector per input channel, all `frames`
  // long) and returns the outputs; outputs start out filled with 7.
  const Channels& Process(const Channels& in, int32_t frames) {
    // The views are rebuilt on each call because the block length changes and the output vectors
    // are resized. Views left from the previous call would have the wrong length.
    context_->Input.clear();
    context_->Output.clear();
    for (size_t ch = 0; ch < in_.size(); ++ch) {
      // The caller must supply at least as many channels as the feeder has inputs, each with at
      // least this many frames; nothing here checks it.
      std::copy_n(in[ch].begin(), frames, in_[ch].begin());
      context_->Input.push_back(process::ChannelView(in_[ch].data(), frames));
    }
    for (auto& channel : out_) {
      // With inputs of 1.0 the output stays within -1 to 1, so a 7 left in the buffer reveals a
      // frame that was not written.
      channel.assign(static_cast<size_t>(frames), 7.0f);
      context_->Output.push_back(process::ChannelView(channel.data(), channel.size()));
    }
    context_->SetNumSamples(frames);
    processor_.ProcessAudio(*context_);
    // This refers to the feeder's own buffers, which the next call overwrites. A test that
    // compares two blocks must copy the first result.
    return out_;
  }

  // Processes `frames` frames of constant 1.0 on every input.
  const Channels& ProcessOnes(int32_t frames) {
    // Multiplying ones by the carrier gives the carrier itself, which is how the tests below read
    // it.
    return Process(Channels(in_.size(), std::vector<float>(static_cast<size_t>(frames), 1.0f)),
                   frames);
  }

 private:
  plugin::Processor& processor_;
  std::unique_ptr<process::Context> context_;
  Channels in_;
  Channels out_;
};

TEST(RingCarrier, FreshProcessorFollowsTheClosedForm) {
  const auto processor = newProcessor(1);
  Feeder feeder(*processor, 1, 1);
  const double step = stepOf(*processor);
  // Runs on across the blocks, so the expected phase depends on the frames since the start and not
  // on how they were divided. The sizes below add up to 14425 frames, a little over three turns at
  // 10 Hz.
  int64_t k = 0;
  // Odd block sizes cross the carrier's internal runs at every possible place.
  for (const int32_t frames : {1, 7, 100, 256, 257, 513, 4096, 3, 1000, 4096, 4096}) {
    SCOPED_TRACE(frames);
    const std::vector<float>& out = feeder.ProcessOnes(frames)[0];
    if (k == 0) {
      // Negative zero compares equal to 0.0f, so this check alone would accept either sign; the
      // sign bit is tested separately.
      EXPECT_EQ(out[0], 0.0f);
      EXPECT_TRUE(std::signbit(out[0])) << "the carrier starts at -0.0";
    }
    for (int32_t i = 0; i < frames; ++i, ++k) {
      ASSERT_NEAR(out[static_cast<size_t>(i)], std::sin(static_cast<double>(k) * step), 1e-6)
          << "frame " << k;
    }
  }
}

TEST(RingCarrier, StereoChannelsShareOneCarrier) {
  const auto mono = newProcessor(1);
  const auto stereo = newProcessor(2);
  Feeder monoFeeder(*mono, 1, 1);
  Feeder stereoFeeder(*stereo, 2, 2);
  constexpr int32_t kFrames = 700;
  Channels in(2, std::vector<float>(kFrames));
  for (size_t i = 0; i < kFrames; ++i) {
    // The two channels get different signals, so swapped channels or one copied onto the other
    // would fail the comparison.
    in[0][i] = 0.5f - static_cast<float>(i % 13) / 13;
    in[1][i] = std::cos(static_cast<float>(i) * 0.37f);
  }
  // A mono processor fed with ones supplies the reference carrier. If the stereo processor
  // advanced its phase once per channel, its second channel would start at frame 700 and differ
  // from this.
  const std::vector<float> carrier = monoFeeder.ProcessOnes(kFrames)[0];
  const Channels& out = stereoFeeder.Process(in, kFrames);
  for (size_t ch = 0; ch < 2; ++ch) {
    for (size_t i = 0; i < kFrames; ++i) {
      ASSERT_EQ(out[ch][i], in[ch][i] * carrier[i]) << "channel " << ch << ", frame " << i;
    }
  }
}

TEST(RingCarrier, SurplusOutputsAreSilent) {
  const auto processor = newProcessor(2);
  // The processor has two channels but gets only one input, so output 1 has nothing to be
  // multiplied with. It starts filled with 7, and zeros show that it was actively cleared.
  Feeder feeder(*processor, 1, 2);
  const Channels& out = feeder.ProcessOnes(300);
  EXPECT_EQ(out[0][1], static_cast<float>(std::sin(stepOf(*processor))));
  EXPECT_TRUE(std::all_of(out[1].begin(), out[1].end(), [](float s) { return s == 0; }));
}

TEST(RingCarrier, ProcessesInPlace) {
  const auto processor = newProcessor(1);
  const double step = stepOf(*processor);
  const auto context = process::NewContext(512, processor->GetParameters());
  std::vector<float> samples(300);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i) / 300;
  // Input and output are the same memory below, so the samples have to be saved before they are
  // overwritten.
  const std::vector<float> input = samples;
  context->Input = {process::ChannelView(samples)};
  context->Output = {process::ChannelView(samples)};
  processor->ProcessAudio(*context);
  for (size_t k = 0; k < samples.size(); ++k) {
    ASSERT_NEAR(samples[k], input[k] * std::sin(static_cast<double>(k) * step), 1e-6) << k;
  }
}

// Channels shorter than the block take part with the frames they have.
TEST(RingCarrier, StaysInsideShortChannels) {
  const auto processor = newProcessor(1);
  const double step = stepOf(*processor);
  const auto context = process::NewContext(512, processor->GetParameters());
  // Three lengths below a block of 300: frames 0 to 99 of the output have input, frames 100 to 199
  // have none and must be silent, and the surplus output ends after 50.
  std::vector<float> in(100, 1.0f);
  std::vector<float> out(200, 7.0f);
  std::vector<float> surplus(50, 7.0f);
  context->Input = {process::ChannelView(in)};
  context->Output = {process::ChannelView(out), process::ChannelView(surplus)};
  context->SetNumSamples(300);
  processor->ProcessAudio(*context);
  for (size_t k = 0; k < out.size(); ++k) {
    const double want = k < in.size() ? std::sin(static_cast<double>(k) * step) : 0;
    ASSERT_NEAR(out[k], want, 1e-6) << k;
  }
  EXPECT_TRUE(std::all_of(surplus.begin(), surplus.end(), [](float s) { return s == 0; }));
  // The carrier still turned by the whole block.
  context->Input = {process::ChannelView(in)};
  context->Output = {process::ChannelView(out)};
  // A single frame is enough to read the phase. It must be 300 steps on, the block length, and not
  // 100 or 200 as the channel lengths would give.
  context->SetNumSamples(1);
  processor->ProcessAudio(*context);
  EXPECT_NEAR(out[0], std::sin(300 * step), 1e-6);
}

TEST(RingCarrier, TurnsWithoutChannels) {
  const auto processor = newProcessor(1);
  // Both feeders drive the same processor, so the phase reached without any channels is visible
  // through the second one. Only the sample count in the context tells the processor how long
  // those blocks were.
  Feeder silent(*processor, 0, 0);
  silent.ProcessOnes(1000);
  Feeder feeder(*processor, 1, 1);
  const std::vector<float>& out = feeder.ProcessOnes(10)[0];
  const double step = stepOf(*processor);
  for (int k = 0; k < 10; ++k) {
    EXPECT_NEAR(out[static_cast<size_t>(k)], std::sin((1000 + k) * step), 1e-6);
  }
}

TEST(RingCarrier, FrequencyChangeKeepsThePhase) {
  const auto processor = newProcessor(1);
  Feeder feeder(*processor, 1, 1);
  const double slow = stepOf(*processor);
  // Copied, because the next block is written into the same feeder buffer.
  const std::vector<float> before = feeder.ProcessOnes(64)[0];
  processor->Frequency().SetNormalized(1);  // automation to 1000 Hz at frame 64
  const double fast = stepOf(*processor);
  const std::vector<float> after = feeder.ProcessOnes(64)[0];
  for (size_t k = 0; k < 64; ++k) {
    ASSERT_NEAR(before[k], std::sin(static_cast<double>(k) * slow), 1e-6) << k;
    // Frame 64 is still reached by a slow step; the fast one first shows at frame 65. Multiplying
    // the whole frame count by the new step would instead put frame 64 at about 9.12 radians
    // rather than 0.091.
    ASSERT_NEAR(after[k], std::sin(64 * slow + static_cast<double>(k) * fast), 1e-6) << k;
  }
  // The waveform goes on where it was; only its slope changes.
  EXPECT_NEAR(after[0] - before[63], std::sin(64 * slow) - std::sin(63 * slow), 1e-6);
}

TEST(RingCarrier, FollowsTheHostSampleRate) {
  struct Case {
    double rate;
    double hertz;
  };
  const Case cases[] = {{44100, 1000}, {48000, 1000}, {96000, 1000}, {22050, 440}, {48000, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    SCOPED_TRACE(c.hertz);
    const auto processor = newProcessor(1);
    ASSERT_FALSE(processor->Initialize(c.rate, 4096));
    processor->Frequency().SetPlain(c.hertz);
    Feeder feeder(*processor, 1, 1);
    // Sign changes over ten seconds: two per cycle.
    const int64_t total = static_cast<int64_t>(c.rate) * 10;
    int64_t crossings = 0;
    // Starting as negative makes the first positive sample count as a change, which keeps the
    // total at two per cycle.
    bool negative = true;  // the carrier starts at -0.0
    for (int64_t done = 0; done < total; done += 4096) {
      // The last block is cut short so that exactly ten seconds are counted: at 44100 Hz it has
      // 2728 frames.
      const int32_t frames = static_cast<int32_t>(std::min<int64_t>(4096, total - done));
      const std::vector<float>& out = feeder.ProcessOnes(frames)[0];
      for (int32_t i = 0; i < frames; ++i) {
        const bool sign = std::signbit(out[static_cast<size_t>(i)]);
        crossings += sign != negative;
        negative = sign;
      }
    }
    EXPECT_NEAR(static_cast<double>(crossings) / 20, c.hertz, 0.1);
  }
}

TEST(RingCarrier, KeepsTheLastUsableSampleRate) {
  const auto processor = newProcessor(1);
  processor->Frequency().SetPlain(1000);
  // No usable rate yet: 44100.
  ASSERT_FALSE(processor->Initialize(0, 512));
  Feeder feeder(*processor, 1, 1);
  // Frame 1 is the first to depend on the rate, since frame 0 is zero at any rate.
  EXPECT_NEAR(feeder.ProcessOnes(2)[0][1], std::sin(stepOf(*processor)), 1e-7);

  const auto other = newProcessor(1);
  other->Frequency().SetPlain(1000);
  ASSERT_FALSE(other->Initialize(48000, 512));
  // Zero, negative, NaN and infinite rates are accepted without an error but must leave 48000 in
  // force. At 1000 Hz frame 1 is about 0.1305 with that rate and 0.1420 with 44100, so a fallback
  // to the default would be noticed.
  for (const double bad : {0.0, -48000.0, std::nan(""), HUGE_VAL}) {
    ASSERT_FALSE(other->Initialize(bad, 512));
  }
  Feeder otherFeeder(*other, 1, 1);
  EXPECT_NEAR(otherFeeder.ProcessOnes(2)[0][1], std::sin(stepOf(*other, 48000)), 1e-7);
}

// Half an hour of audio at 44.1 kHz; the carrier's amplitude must not drift.
TEST(RingCarrier, AmplitudeStaysAtOneForHalfAnHour) {
  constexpr int64_t kTotal = 79'380'000;
  constexpr int64_t kLastSecond = 44'100;
  for (const double hertz : {1.0, 1000.0}) {
    SCOPED_TRACE(hertz);
    const auto processor = newProcessor(1);
    processor->Frequency().SetPlain(hertz);
    Feeder feeder(*processor, 1, 1);
    float peak = 0;
    for (int64_t done = 0; done < kTotal; done += 4096) {
      const int32_t frames = static_cast<int32_t>(std::min<int64_t>(4096, kTotal - done));
      const std::vector<float>& out = feeder.ProcessOnes(frames)[0];
      for (int32_t i = 0; i < frames; ++i) {
        // Only the final second is measured, where accumulated drift is largest. It holds one full
        // cycle at 1 Hz. At 1000 Hz the samples fall on 441 phases, so the nearest one misses the
        // crest by no more than about 0.000025, well within the tolerance.
        if (done + i >= kTotal - kLastSecond) {
          peak = std::max(peak, std::abs(out[static_cast<size_t>(i)]));
        }
      }
    }
    EXPECT_NEAR(peak, 1, 1e-4);
  }
}

TEST(RingCarrier, LegacyEditionProcessesLikeMono) {
  const Product product = RingModulatorProduct();
  const auto mono = product.Classes[0]->CreateProcessor();
  // Index 3 is the 2009 edition and index 0 the mono one; this relies on the order of the
  // product's class list.
  const auto legacy = product.Classes[3]->CreateProcessor();
  Feeder monoFeeder(*mono, 1, 1);
  Feeder legacyFeeder(*legacy, 1, 1);
  // Runs one fixed sequence of audio, parameter change, factory program and sample rate change, so
  // both processors go through the same states. The order matters, because the phase carries over
  // from run to run.
  const auto history = [](plugin::Processor& processor, Feeder& feeder) {
    std::vector<float> all;
    const auto run = [&](int32_t frames) {
      Channels in(1, std::vector<float>(static_cast<size_t>(frames)));
      for (int32_t i = 0; i < frames; ++i) in[0][static_cast<size_t>(i)] = std::sin(i * 0.01f);
      const std::vector<float>& out = feeder.Process(in, frames)[0];
      all.insert(all.end(), out.begin(), out.end());
    };
    run(300);
    processor.GetParameters()->Get(0)->SetNormalized(0.9);
    run(64);
    // The cast to a reference throws if the processor offers no factory programs, which fails the
    // test.
    dynamic_cast<plugin::FactoryProgramProvider&>(processor).ApplyFactoryProgram(1);
    EXPECT_FALSE(processor.Initialize(48000, 4096));
    run(1000);
    return all;
  };
  const std::vector<float> monoOut = history(*mono, monoFeeder);
  const std::vector<float> legacyOut = history(*legacy, legacyFeeder);
  ASSERT_EQ(monoOut.size(), legacyOut.size());
  // Bytes are compared rather than values, so even a zero with the other sign counts as a
  // difference.
  EXPECT_EQ(std::memcmp(monoOut.data(), legacyOut.data(), monoOut.size() * sizeof(float)), 0);
}

TEST(RingCarrier, ProcessorsHaveTheirOwnCarrier) {
  const Product product = RingModulatorProduct();
  const auto first = product.Classes[0]->CreateProcessor();
  const auto second = product.Classes[0]->CreateProcessor();
  Feeder firstFeeder(*first, 1, 1);
  Feeder secondFeeder(*second, 1, 1);
  first->GetParameters()->Get(0)->SetPlain(1000);
  // Turns the first carrier by 500 frames at 1000 Hz. With shared state the second processor would
  // not start at negative zero, and its frame 2 would show the wrong step.
  firstFeeder.ProcessOnes(500);
  const std::vector<float>& out = secondFeeder.ProcessOnes(3)[0];
  EXPECT_TRUE(std::signbit(out[0]));
  const auto& ring = dynamic_cast<const Processor&>(*second);
  EXPECT_NEAR(out[2], std::sin(2 * stepOf(ring)), 1e-7);
}

}  // namespace
}  // namespace orvane::ringmod
