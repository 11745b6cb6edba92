// The ring modulator: multiplies every input channel by one sine carrier whose
// frequency is the effect's only parameter, "Frequency".
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "base/error.h"
#include "ringmod/carrier.h"
#include "runtime/editor/editor.h"
#include "runtime/param/parameter.h"
#include "runtime/plugin/base_processor.h"
#include "runtime/plugin/factory_programs.h"

namespace orvane::ringmod {

// Plain frequencies in Hz of the factory programs "Default", "Very Light" and
// "Dirty", in program order.
inline constexpr std::array<double, 3> programFrequencies = {10, 0.1, 1000};

// ID of the "Frequency" parameter.
inline constexpr uint32_t kFrequencyID = 0;

// Text of a plain frequency: "%.4g Hz", or "%.4g kHz" of value / 1000 from
// 1000 Hz on (the unit is chosen before rounding, so 999.96 shows as 1000 Hz).
// Independent of the process locale.
std::string formatFrequency(double value);

class Processor final : public plugin::BaseProcessor,
                        public plugin::FactoryProgramProvider,
                        public editor::EditorProvider {
 public:
  // Audio input "Input" and output "Output" with `channels` channels each, and
  // the "Frequency" parameter at 10 Hz.
  explicit Processor(int32_t channels);

  // Remembers the host's sample rate for the carrier; a rate that is not
  // positive and finite keeps the one before (44100 at first).
  Error Initialize(double sampleRate, int32_t maxBlockSize) override;
  // Audio thread, no allocation, no lock: multiplies each input channel by the
  // carrier into its output channel and zeroes the surplus outputs.
  void ProcessAudio(process::Context& context) override;

  plugin::FactoryProgramList FactoryPrograms() override;
  // Sets the frequency of program 0, 1 or 2; other indices change nothing.
  void ApplyFactoryProgram(int32_t index) override;

  // A detached X11 editor of the dial, with the look of this edition.
  std::unique_ptr<editor::EditorView> CreateEditor(editor::EditorContext context) override;

  param::Parameter& Frequency() const { return *frequency_; }
  // The editor's alternative look (the 2009 edition); processing ignores it.
  bool Installer() const { return installer_; }
  void SetInstaller(bool installer) { installer_ = installer; }

 private:
  bool installer_ = false;
  std::shared_ptr<param::Parameter> frequency_;
  // The carrier's sample rate. Written by Initialize on the host's setup
  // thread, read by ProcessAudio on the audio thread; relaxed, because it is a
  // self-contained value that publishes nothing else.
  std::atomic<double> sampleRate_{44100};

  // Audio thread only: the normalised frequency last read and its plain value.
  double carrierNormalized_ = -1;
  float plainHz_ = 0;
  // Audio thread only: the frequency and rate the carrier's step was made for.
  float carrierHz_ = 0;
  double carrierRate_ = 0;
  // Channels that the carrier multiplies directly; more, or channels shorter
  // than the block, go run by run through carrierSamples_.
  static constexpr size_t kDirectChannels = 8;
  static constexpr int kRun = 256;
  Carrier carrier_;
  alignas(32) float carrierSamples_[kRun] = {};
};

// A new ring modulator for `channels` input and output channels.
std::unique_ptr<Processor> newProcessor(int32_t channels);

}  // namespace orvane::ringmod
