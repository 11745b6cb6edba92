/*
 * Streams audio in and out through libsndfile and generates a repeatable test signal, reporting
 * failures as returned errors. Reading starts with a factory that checks the file's properties,
 * after which the source owns the handle and each Read continues where the last one stopped.
 * Writing goes through Create, any number of Write calls and then one Commit, which gives up the
 * handle, so no Write may follow it. Until Commit succeeds, the writer's destructor treats the
 * output as abandoned.
 */
#include "audio_file.h"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <system_error>
#include <utility>

namespace orvane::host {
namespace {

constexpr int32_t kMaxChannels = 1024;

// Drops the result of sf_close, which suits reading; the writer closes its handle itself because
// it needs that result.
struct FileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, FileCloser>;

class fileSource final : public AudioSource {
 public:
  fileSource(std::string path, SoundFile file, const SF_INFO& info)
      : path_(std::move(path)), file_(std::move(file)), info_(info) {}
  int32_t SampleRate() const override { return info_.samplerate; }
  int32_t Channels() const override { return info_.channels; }
  Result<int64_t> Read(float* samples, int64_t frames) override {
    // The frame count in the header may be larger than what the file holds; the file ends where
    // its samples end.
    const sf_count_t read = sf_readf_float(file_.get(), samples, frames);
    // The handle is passed so that the message is about this file and not about the library's last
    // failed open.
    if (read < 0) return {0, Errorf("cannot read %q: %s", path_, sf_strerror(file_.get()))};
    return {read, {}};
  }

 private:
  std::string path_;
  SoundFile file_;
  SF_INFO info_;
};

// Position and noise state live in the object, so the samples are the same whatever block sizes
// the caller reads in.
class testSignal final : public AudioSource {
 public:
  explicit testSignal(int32_t channels) : channels_(channels) {}
  int32_t SampleRate() const override { return kRate; }
  int32_t Channels() const override { return channels_; }
  Result<int64_t> Read(float* samples, int64_t frames) override {
    // Near the end the block is cut short: at frame 95900 a request for 512 gives 100, and the
    // next one gives 0, which marks the end.
    const int64_t count = std::min(frames, kFrames - next_);
    for (int64_t i = 0; i < count; ++i, ++next_) {
      // The phase comes from the absolute frame number, in double, so no rounding error builds up
      // over the signal.
      float sample = static_cast<float>(
          0.5 * std::sin(2 * std::numbers::pi * 220.0 * static_cast<double>(next_) / kRate));
      if (next_ >= kBurstStart && next_ < kBurstEnd) {
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        // Dividing by 2^31 maps the 32-bit state to 0..2, and subtracting 1 centres it, so the
        // noise adds at most 0.25 either way and the sum stays within 0.75.
        sample += 0.25f * (static_cast<float>(noise_) / 2147483648.0f - 1.0f);
      }
      for (int32_t c = 0; c < channels_; ++c) *samples++ = sample;
    }
    return {count, {}};
  }

 private:
  static constexpr int32_t kRate = 48000;
  static constexpr int64_t kFrames = 2 * kRate;
  // Multiplied before dividing: 48000 * 5 / 4 is 60000, whereas 5 / 4 on its own would be 1 in
  // integers.
  static constexpr int64_t kBurstStart = kRate * 5 / 4;
  static constexpr int64_t kBurstEnd = kRate * 3 / 2;

  int32_t channels_;
  int64_t next_ = 0;
  uint32_t noise_ = 0x12345678u;  // xorshift32: the same burst on every run
};

// Whether `path` names something other than a regular file that already exists: a device or a
// pipe, which is written in place rather than replaced.
bool existsAsSpecial(const std::string& path) {
  // The error_code overload reports a failed lookup without throwing; a path that can't be
  // examined counts as not special.
  std::error_code err;
  const auto status = std::filesystem::status(path, err);
  return !err && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

}  // namespace

Result<std::unique_ptr<AudioSource>> OpenAudioFile(const std::string& path) {
  // libsndfile expects a zeroed format field when it opens a file for reading.
  SF_INFO info{};
  SoundFile file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) return {{}, Errorf("cannot read %q: %s", path, sf_strerror(nullptr))};
  if (info.channels < 1 || info.channels > kMaxChannels) {
    return {{}, Errorf("%q has %d channels (1 to %d are read)", path, info.channels, kMaxChannels)};
  }
  if (info.samplerate < 1) return {{}, Errorf("%q has no sample rate", path)};
  return {std::make_unique<fileSource>(path, std::move(file), info), {}};
}

std::unique_ptr<AudioSource> NewTestSignal(int32_t channels) {
  return std::make_unique<testSignal>(channels);
}

// The file being written; closing it writes the header's final sizes.
struct FloatWavWriter::File {
  // A null handle means that Commit has already closed it, which keeps the destructor from closing
  // it twice.
  explicit File(SNDFILE* opened) : sound(opened) {}
  ~File() {
    if (sound != nullptr) sf_close(sound);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  SNDFILE* sound;
};

FloatWavWriter::FloatWavWriter(std::string path, std::string writing, std::unique_ptr<File> file)
    : path_(std::move(path)), writing_(std::move(writing)), file_(std::move(file)) {}

FloatWavWriter::~FloatWavWriter() {
  if (committed_) return;
  // Closed before the removal below. An output written in place is left alone, since removing it
  // would delete the device or pipe itself.
  file_.reset();
  if (writing_ != path_) std::remove(writing_.c_str());
}

Result<std::unique_ptr<FloatWavWriter>> FloatWavWriter::Create(const std::string& path,
                                                               int32_t sampleRate,
                                                               int32_t channels) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  // Checked before opening, so unusable settings create no file.
  if (!sf_format_check(&info)) {
    return {{},
            Errorf("cannot write %q: %d channels at %d Hz do not fit a WAV file", path, channels,
                   sampleRate)};
  }
  // The process ID keeps two simultaneous renders apart, and the shared directory lets Commit
  // rename within one file system: out.wav in process 4242 is written as out.wav.partial-4242.
  const std::string writing =
      existsAsSpecial(path) ? path : path + ".partial-" + std::to_string(getpid());
  SNDFILE* sound = sf_open(writing.c_str(), SFM_WRITE, &info);
  if (sound == nullptr) return {{}, Errorf("cannot write %q: %s", path, sf_strerror(nullptr))};
  auto file = std::make_unique<File>(sound);
  // No PEAK chunk: it carries the time of writing, and equal renders must give equal files.
  sf_command(sound, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  // The constructor is private, which std::make_unique can't reach.
  return {std::unique_ptr<FloatWavWriter>(new FloatWavWriter(path, writing, std::move(file))), {}};
}

Error FloatWavWriter::Write(const float* samples, int64_t frames) {
  // Counts are in frames, not samples, and a short write is a failure too.
  if (sf_writef_float(file_->sound, samples, frames) != frames) {
    return Errorf("cannot write %q: %s", path_, sf_strerror(file_->sound));
  }
  return {};
}

Error FloatWavWriter::Commit() {
  // Closing writes the header's final sizes; a failure there is a failed write as well.
  SNDFILE* sound = std::exchange(file_->sound, nullptr);
  if (sf_close(sound) != 0) return Errorf("cannot finish %q", path_);
  if (writing_ != path_) {
    std::error_code err;
    std::filesystem::rename(writing_, path_, err);
    if (err) return Errorf("cannot write %q: %s", path_, err.message());
  }
  // Set last, so that after a failed close or rename the destructor still removes the temporary
  // file.
  committed_ = true;
  return {};
}

}  // namespace orvane::host
