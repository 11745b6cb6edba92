// Audio for the render command, a block at a time, so that a render of any length holds only a
// block in memory: any file libsndfile reads, the built-in test signal for rendering without a
// file, and 32-bit float WAV out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/error.h"

namespace orvane::host {

// Interleaved 32-bit frames, read in order.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual int32_t SampleRate() const = 0;
  virtual int32_t Channels() const = 0;
  // Reads up to `frames` frames into `samples`, which has room for frames * Channels(); the
  // number read, 0 at the end.
  virtual Result<int64_t> Read(float* samples, int64_t frames) = 0;
};

// A file in any format libsndfile reads, checked when it is opened.
Result<std::unique_ptr<AudioSource>> OpenAudioFile(const std::string& path);

// 2 seconds at 48 kHz: a 220 Hz sine at half scale in every channel, and from 1.25 s to 1.5 s
// a burst of white noise (a quarter of full scale, the same in every channel) on top.
std::unique_ptr<AudioSource> NewTestSignal(int32_t channels);

// A WAV file of 32-bit float samples. It is written under a temporary name beside its place and
// moved there by Commit, so a render that fails half-way leaves an earlier file of that name as
// it was; an output that is not a regular file (a pipe, /dev/null) is written in place.
class FloatWavWriter {
 public:
  static Result<std::unique_ptr<FloatWavWriter>> Create(const std::string& path, int32_t sampleRate,
                                                        int32_t channels);
  // Without Commit, the temporary file is removed.
  ~FloatWavWriter();
  FloatWavWriter(const FloatWavWriter&) = delete;
  FloatWavWriter& operator=(const FloatWavWriter&) = delete;

  // Appends `frames` interleaved frames.
  Error Write(const float* samples, int64_t frames);
  // Finishes the file and puts it in its place.
  Error Commit();

 private:
  struct File;
  FloatWavWriter(std::string path, std::string writing, std::unique_ptr<File> file);

  std::string path_;
  std::string writing_;  // the name written to: path_ or the temporary one
  std::unique_ptr<File> file_;
  bool committed_ = false;
};

}  // namespace orvane::host
