// Audio for the render command: any file libsndfile reads, 32-bit float WAV out, and the built-in
// test signal for rendering without a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"

namespace orvane::host {

// Interleaved 32-bit samples.
struct AudioBuffer {
  int32_t sampleRate = 48000;
  int32_t channels = 0;
  int64_t frames = 0;
  std::vector<float> samples;  // frames * channels, frame after frame

  float At(int64_t frame, int32_t channel) const {
    return samples[static_cast<size_t>(frame * channels + channel)];
  }
};

// The whole file in any format libsndfile reads.
Result<AudioBuffer> ReadAudioFile(const std::string& path);
// A WAV file of 32-bit float samples.
Error WriteFloatWav(const std::string& path, const AudioBuffer& audio);

// 2 seconds at 48 kHz: a 220 Hz sine at half scale in every channel, and from 1.25 s to 1.5 s
// a burst of white noise (a quarter of full scale, the same in every channel) on top.
AudioBuffer TestSignal(int32_t channels);

}  // namespace orvane::host
