#include "audio_file.h"

#include <sndfile.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace orvane::host {
namespace {

constexpr int32_t kMaxChannels = 1024;
// At most 2^31 samples in memory (8 GiB of floats): far beyond any file a render is meant for.
constexpr int64_t kMaxSamples = int64_t{1} << 31;

struct FileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using File = std::unique_ptr<SNDFILE, FileCloser>;

}  // namespace

Result<AudioBuffer> ReadAudioFile(const std::string& path) {
  SF_INFO info{};
  File file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) return {{}, Errorf("cannot read %q: %s", path, sf_strerror(nullptr))};
  if (info.channels < 1 || info.channels > kMaxChannels) {
    return {{}, Errorf("%q has %d channels (1 to %d are read)", path, info.channels, kMaxChannels)};
  }
  if (info.samplerate < 1) return {{}, Errorf("%q has no sample rate", path)};
  if (info.frames < 0 || info.frames > kMaxSamples / info.channels) {
    return {{}, Errorf("%q is too long (%d frames)", path, static_cast<int64_t>(info.frames))};
  }
  AudioBuffer audio;
  audio.sampleRate = info.samplerate;
  audio.channels = info.channels;
  audio.samples.resize(static_cast<size_t>(info.frames * info.channels));
  // The frame count in the header may be larger than what the file holds; keep what arrived.
  const sf_count_t read = sf_readf_float(file.get(), audio.samples.data(), info.frames);
  if (read < 0) return {{}, Errorf("cannot read %q: %s", path, sf_strerror(file.get()))};
  audio.frames = read;
  audio.samples.resize(static_cast<size_t>(read * info.channels));
  return {std::move(audio), {}};
}

Error WriteFloatWav(const std::string& path, const AudioBuffer& audio) {
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = audio.channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  if (!sf_format_check(&info)) {
    return Errorf("cannot write %q: %d channels at %d Hz do not fit a WAV file", path,
                  audio.channels, audio.sampleRate);
  }
  File file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file) return Errorf("cannot write %q: %s", path, sf_strerror(nullptr));
  // No PEAK chunk: it carries the time of writing, and equal renders must give equal files.
  sf_command(file.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  const sf_count_t written = sf_writef_float(file.get(), audio.samples.data(), audio.frames);
  if (written != audio.frames) return Errorf("cannot write %q: %s", path, sf_strerror(file.get()));
  // Closing writes the header's final sizes; a failure there is a failed write as well.
  if (sf_close(file.release()) != 0) return Errorf("cannot finish %q", path);
  return {};
}

AudioBuffer TestSignal(int32_t channels) {
  constexpr int32_t kRate = 48000;
  constexpr int64_t kFrames = 2 * kRate;
  constexpr int64_t kBurstStart = kRate * 5 / 4;
  constexpr int64_t kBurstEnd = kRate * 3 / 2;
  AudioBuffer audio;
  audio.sampleRate = kRate;
  audio.channels = channels;
  audio.frames = kFrames;
  audio.samples.reserve(static_cast<size_t>(kFrames * channels));
  uint32_t noise = 0x12345678u;  // xorshift32: the same burst on every run
  for (int64_t frame = 0; frame < kFrames; ++frame) {
    float sample = static_cast<float>(
        0.5 * std::sin(2 * std::numbers::pi * 220.0 * static_cast<double>(frame) / kRate));
    if (frame >= kBurstStart && frame < kBurstEnd) {
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      sample += 0.25f * (static_cast<float>(noise) / 2147483648.0f - 1.0f);
    }
    for (int32_t c = 0; c < channels; ++c) audio.samples.push_back(sample);
  }
  return audio;
}

}  // namespace orvane::host
