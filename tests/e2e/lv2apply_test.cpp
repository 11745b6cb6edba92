// lv2apply (Debian's lilv-utils) renders a DC file through each plug-in of the built LV2 bundle:
// the output must be the carrier sine at the input's level on every channel. The frequency is
// measured from the output's zero crossings and the samples compared with the closed form.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 48000;
constexpr int kFrames = kRate;  // one second: ten periods at 10 Hz
constexpr float kLevel = 0.5f;

struct Audio {
  int channels = 0;
  std::vector<float> samples;  // interleaved
};

bool writeDC(const std::string& path, int channels) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const std::vector<float> dc(static_cast<size_t>(kFrames * channels), kLevel);
  const bool ok = sf_writef_float(file, dc.data(), kFrames) == kFrames;
  sf_close(file);
  return ok;
}

Audio readAudio(const std::string& path) {
  SF_INFO info{};
  Audio audio;
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return audio;
  audio.channels = info.channels;
  audio.samples.resize(static_cast<size_t>(info.frames * info.channels));
  sf_readf_float(file, audio.samples.data(), info.frames);
  sf_close(file);
  return audio;
}

// The frequency of a sine from the first to the last of its upward zero crossings, each placed
// between its two frames by linear interpolation.
double measuredFrequency(const Audio& audio, int channel) {
  double first = -1;
  double last = -1;
  int crossings = 0;
  const auto at = [&](int frame) {
    return audio.samples[static_cast<size_t>(frame * audio.channels + channel)];
  };
  const int frames = static_cast<int>(audio.samples.size()) / audio.channels;
  for (int n = 1; n < frames; ++n) {
    const float a = at(n - 1);
    const float b = at(n);
    if (a < 0 && b >= 0) {
      const double where = n - 1 + a / (a - b);
      if (first < 0) first = where;
      last = where;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * static_cast<double>(kRate) / (last - first);
}

std::string quote(const std::string& text) { return "'" + text + "'"; }

TEST(Lv2ApplyTest, DcBecomesTheCarrierOnEveryChannel) {
  struct Case {
    const char* slug;
    int channels;
    double hertz;
  };
  const Case cases[] = {
      {"mono", 1, 1000}, {"stereo", 2, 1000}, {"quad", 4, 1000}, {"mono-2009", 1, 1000},
      {"mono", 1, 10},   {"stereo", 2, 10},   {"quad", 4, 10},   {"mono-2009", 1, 10},
  };
  const fs::path dir = fs::path(testing::TempDir()) / "lv2apply";
  fs::create_directories(dir);
  setenv("LV2_PATH", ORVANE_LV2_PATH, 1);
  // In a sanitizer build the tools get the sanitizer runtimes that the library needs.
  if (*ORVANE_TOOL_PRELOAD != '\0') {
    setenv("LD_PRELOAD", ORVANE_TOOL_PRELOAD, 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  }
  for (const Case& c : cases) {
    const std::string uri = std::string(ORVANE_VENDOR_URL) + "/lv2/" + c.slug;
    SCOPED_TRACE(uri + " at " + std::to_string(c.hertz) + " Hz");
    const std::string in = (dir / ("dc" + std::to_string(c.channels) + ".wav")).string();
    const std::string out = (dir / "out.wav").string();
    ASSERT_TRUE(writeDC(in, c.channels));
    fs::remove(out);
    const std::string command = "lv2apply -i " + quote(in) + " -o " + quote(out) +
                                " -c frequency " + std::to_string(c.hertz) + " " + quote(uri);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Audio audio = readAudio(out);
    ASSERT_EQ(audio.channels, c.channels);
    ASSERT_EQ(audio.samples.size(), static_cast<size_t>(kFrames * c.channels));

    // The carrier starts at -0.0 and turns by 2 pi f / rate a frame: level * sin(phi * n).
    const double phi = 2 * std::numbers::pi * c.hertz / kRate;
    for (int channel = 0; channel < c.channels; ++channel) {
      double worst = 0;
      for (int n = 0; n < kFrames; ++n) {
        const double expected = kLevel * std::sin(phi * n);
        const double got = audio.samples[static_cast<size_t>(n * c.channels + channel)];
        worst = std::max(worst, std::abs(got - expected));
      }
      const double hertz = measuredFrequency(audio, channel);
      EXPECT_NEAR(hertz, c.hertz, c.hertz * 1e-4) << "channel " << channel;
      EXPECT_LT(worst, 2e-4) << "channel " << channel;
      char figures[64];
      std::snprintf(figures, sizeof figures, "%.6f Hz, max error %.3g", hertz, worst);
      RecordProperty(std::string(c.slug) + "_" + std::to_string(static_cast<int>(c.hertz)) + "_ch" +
                         std::to_string(channel),
                     figures);
    }
  }
}

}  // namespace
