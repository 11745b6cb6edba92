#include "ringmod/processor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>

#include "base/fault.h"
#include "ringmod/editor/ring_x11.h"
#include "runtime/bus/builder.h"
#include "runtime/param/builder.h"
#include "runtime/param/float_text.h"
#include "runtime/param/frequency_parser.h"
#include "runtime/param/registry.h"
#include "runtime/process/context.h"

namespace orvane::ringmod {
namespace {

std::shared_ptr<bus::Configuration> ringBuses(int32_t channels) {
  return std::make_shared<bus::Configuration>(bus::NewBuilder()
                                                  .WithAudioInput("Input", channels)
                                                  .WithAudioOutput("Output", channels)
                                                  .MustBuild());
}

std::shared_ptr<param::Parameter> frequencyParameter() {
  // The lower end is 0.01 as a 32-bit float, as the parameter has always had.
  return param::New(kFrequencyID, "Frequency")
      .ShortName("Freq.")
      .Range(0.01f, 1000)
      .Logarithmic(100000)
      .Default(programFrequencies[0])
      .Formatter(formatFrequency, param::FrequencyParser)
      .Build();
}

// Frames of `view` that lie in [start, start + count), clipped to its length.
int framesIn(std::span<const float> view, int start, int count) {
  const int64_t left = static_cast<int64_t>(view.size()) - start;
  return static_cast<int>(std::clamp<int64_t>(left, 0, count));
}

}  // namespace

std::string formatFrequency(double value) {
  if (value >= 1000) return param::FormatGeneral(value / 1000, 4) + " kHz";
  return param::FormatGeneral(value, 4) + " Hz";
}

Processor::Processor(int32_t channels)
    : BaseProcessor(ringBuses(channels)), frequency_(frequencyParameter()) {
  if (Error err = GetParameters()->Add(frequency_)) {
    base::Panic("ring modulator: add the frequency parameter: " + err.Message());
  }
}

Error Processor::Initialize(double sampleRate, int32_t maxBlockSize) {
  if (std::isfinite(sampleRate) && sampleRate > 0) {
    sampleRate_.store(sampleRate, std::memory_order_relaxed);
  }
  return BaseProcessor::Initialize(sampleRate, maxBlockSize);
}

void Processor::ProcessAudio(process::Context& context) {
  // The plain value is mapped again only when the normalised value moved.
  const double normalized = frequency_->GetNormalized();
  if (!(normalized == carrierNormalized_)) {
    carrierNormalized_ = normalized;
    plainHz_ = static_cast<float>(frequency_->Denormalize(normalized));
  }
  const float hz = plainHz_;
  const double rate = sampleRate_.load(std::memory_order_relaxed);
  if (!(hz == carrierHz_) || rate != carrierRate_) {
    carrier_.SetStep(static_cast<double>(hz) * 2 * std::numbers::pi / rate);
    carrierHz_ = hz;
    carrierRate_ = rate;
  }

  const size_t channels = std::min(context.Input.size(), context.Output.size());
  const int frames = context.NumSamples();
  for (size_t ch = channels; ch < context.Output.size(); ++ch) {
    const std::span<float> out = context.Output[ch];
    std::fill_n(out.data(), framesIn(out, 0, frames), 0.0f);
  }

  // The carrier turns once per frame even without channels to modulate.
  if (channels == 0) {
    carrier_.Advance(frames);
    return;
  }

  // Every channel as long as the block: the carrier goes straight into the products.
  if (channels <= kDirectChannels) {
    const float* in[kDirectChannels];
    float* out[kDirectChannels];
    bool whole = true;
    for (size_t ch = 0; ch < channels; ++ch) {
      in[ch] = context.Input[ch].data();
      out[ch] = context.Output[ch].data();
      whole = whole && framesIn(context.Input[ch], 0, frames) == frames &&
              framesIn(context.Output[ch], 0, frames) == frames;
    }
    if (whole) {
      carrier_.Modulate(in, out, static_cast<int>(channels), frames);
      return;
    }
  }

  // Otherwise (channels shorter than the block, which only a malformed host block has, or more
  // than kDirectChannels of them) run by run through the carrier buffer.
  for (int start = 0; start < frames; start += kRun) {
    const int count = std::min(kRun, frames - start);
    carrier_.Fill(carrierSamples_, count);
    for (size_t ch = 0; ch < channels; ++ch) {
      const std::span<const float> in = context.Input[ch];
      const std::span<float> out = context.Output[ch];
      // A channel shorter than the block takes part with the frames it has;
      // output frames without input are silent.
      const int outFrames = framesIn(out, start, count);
      const int inFrames = std::min(framesIn(in, start, count), outFrames);
      const float* source = in.data() + start;
      float* target = out.data() + start;
      for (int k = 0; k < inFrames; ++k) target[k] = source[k] * carrierSamples_[k];
      if (outFrames > inFrames)
        std::fill_n(out.data() + start + inFrames, outFrames - inFrames, 0.0f);
    }
  }
}

plugin::FactoryProgramList Processor::FactoryPrograms() {
  return plugin::FactoryProgramList{
      .ID = 0,
      .Name = "Ring Modulator",
      .ParameterID = 1,
      .Names = {"Default", "Very Light", "Dirty"},
      .DefaultIndex = 0,
  };
}

void Processor::ApplyFactoryProgram(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(programFrequencies.size())) return;
  frequency_->SetPlain(programFrequencies[static_cast<size_t>(index)]);
}

std::unique_ptr<editor::EditorView> Processor::CreateEditor(editor::EditorContext context) {
  return std::make_unique<ringX11>(ringEditorSource{frequency_.get(), installer_, formatFrequency},
                                   std::move(context));
}

std::unique_ptr<Processor> newProcessor(int32_t channels) {
  return std::make_unique<Processor>(channels);
}

}  // namespace orvane::ringmod
