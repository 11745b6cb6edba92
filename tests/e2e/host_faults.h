// What the misbehaving-host tests share: an instance's four faces held as a host holds them,
// audio buses with guard zones around every channel, and the ring modulator's carrier written
// out in closed form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module.h"
#include "process_block.h"
#include "vst3/vst3.h"

namespace orvane::host::faults {

inline constexpr const char* kMono = "98B73B3D2A394A928FE5B2D93B61FAD8";
inline constexpr const char* kStereo = "4D4BAC7C727342839CD087E82BED220B";
inline constexpr const char* kQuad = "E2D4C8BB9474429B96C32A4E41410604";
inline constexpr const char* kMono2009 = "9750C06952F543679BDFC4F7BB8D4B08";

inline constexpr vst3::ParamID kFrequency = 0;
inline constexpr vst3::ParamID kProgram = 1;
inline constexpr double kDefaultFrequency = 0.6000003465755662;  // 10 Hz
// The rate the processor works at until a host names one, and the provisional rate of
// initialize.
inline constexpr double kRateBeforeInitialize = 44100;
inline constexpr double kProvisionalRate = 48000;
// What output buffers hold before the module writes them.
inline constexpr float kUntouched = 7.0f;

// The faces of one instance. The host holds one reference per face; ReleaseAll gives them back
// and answers the count of the last release.
struct Faces {
  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  vst3::IEditController* controller = nullptr;
  vst3::IUnitInfo* units = nullptr;

  // An instance of the class `cidHex`, asked for its component face, the others queried.
  static Faces Create(vst3::IPluginFactory* factory, const char* cidHex);
  uint32_t ReleaseAll();

  vst3::tresult Setup(double rate, vst3::int32 maxFrames) const;
  // setupProcessing, setActive(true), setProcessing(true); false when any is refused.
  bool Start(double rate, vst3::int32 maxFrames) const;
  void Stop() const;
  vst3::tresult Process(vst3::ProcessData* data) const;
  double Normalized(vst3::ParamID id) const;
  // The frequency the carrier runs at for a normalised value, as the processor reads it.
  float PlainFrequency(double normalized) const;
};

// The carrier as a closed form: frame k of a fresh instance is sin(theta_k), theta advancing by
// the processor's step f * 2 pi / rate each frame, f the plain frequency as a float.
class CarrierModel {
 public:
  void Tune(float hz, double rate);
  // The next carrier value.
  double Next();
  void Skip(int64_t frames);
  long double theta() const { return theta_; }
  double step() const { return step_; }

 private:
  long double theta_ = 0;
  double step_ = 0;
};

// The phase step the processor derives, in the same double arithmetic.
double CarrierStep(float hz, double rate);

// Audio buses whose channels sit between guard zones. Input channel c holds 1 - c / 4
// everywhere; outputs hold kUntouched. Data() is a well-formed ProcessData for `frames` frames
// that a test may then spoil.
class GuardedBlock {
 public:
  GuardedBlock(std::vector<vst3::int32> inputChannels, std::vector<vst3::int32> outputChannels,
               vst3::int32 frames);
  GuardedBlock(const GuardedBlock&) = delete;
  GuardedBlock& operator=(const GuardedBlock&) = delete;

  static float InputLevel(size_t channel) { return 1.0f - 0.25f * static_cast<float>(channel); }

  // A fresh well-formed ProcessData (buses, both change lists, both event lists, transport).
  vst3::ProcessData* Data();
  vst3::ProcessData& data() { return data_; }
  vst3::AudioBusBuffers& InputBus(size_t bus) { return inputs_[bus]; }
  vst3::AudioBusBuffers& OutputBus(size_t bus) { return outputs_[bus]; }
  float* Input(size_t bus, size_t channel) { return inputStore_[bus].channel(channel); }
  float* Output(size_t bus, size_t channel) { return outputStore_[bus].channel(channel); }
  vst3::int32 frames() const { return frames_; }
  size_t InputChannels(size_t bus) const {
    return bus < inputStore_.size() ? inputStore_[bus].pointers.size() : 0;
  }
  size_t OutputChannels(size_t bus) const { return outputStore_[bus].pointers.size(); }

  // Outputs back to kUntouched, inputs to their levels.
  void Refill();
  // Every guard zone and every input sample still holds what Refill wrote; the text names the
  // first difference.
  std::string Damage() const;

  ParameterChanges changes;
  ParameterChanges outputChanges;
  // Room for a channel table a test makes up (one with a null pointer, say).
  float* spareTable[8] = {};
  EventList events;
  EventList outputEvents;
  vst3::ProcessContext transport{};

 private:
  struct channels {
    std::vector<float> storage;  // guard, frames, guard per channel
    std::vector<float*> pointers;
    float* channel(size_t c) { return pointers[c]; }
  };
  static void make(const std::vector<vst3::int32>& counts, vst3::int32 frames,
                   std::vector<channels>& store, std::vector<vst3::AudioBusBuffers>& buses);

  vst3::int32 frames_;
  std::vector<channels> inputStore_;
  std::vector<channels> outputStore_;
  std::vector<vst3::AudioBusBuffers> inputs_;
  std::vector<vst3::AudioBusBuffers> outputs_;
  vst3::ProcessData data_{};
};

// What the outputs of a block should show.
enum class Outcome {
  kModulated,  // output channel c = input level c times the carrier
  kSilent,     // outputs written with zeros (no input channels to modulate)
  kUntouched,  // outputs not written
};

// Checks the first `frames` frames of every output of bus 0 against `outcome`, taking carrier
// values from `model` (kModulated only); "" when they match, else the first difference.
std::string CheckOutputs(GuardedBlock& block, Outcome outcome, CarrierModel* model,
                         vst3::int32 frames);

// The component state of a ring modulator with these two normalised values (magic, version 2,
// two entries, no custom data).
std::vector<uint8_t> RingState(double frequency, double program);

}  // namespace orvane::host::faults
