/*
 * Helpers for tests that drive a plug-in instance directly and check the audio it produces. Faces
 * creates an instance and takes it through Start, Process, Stop and ReleaseAll, in that order.
 * GuardedBlock supplies the process data with known samples and guard zones around each channel.
 * After a call, Damage looks for writes outside the output samples, and CheckOutputs compares
 * those samples with what CarrierModel predicts.
 */
#include "host_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/format.h"

namespace orvane::host::faults {
namespace {

using namespace vst3;

constexpr size_t kGuard = 16;                // floats before and after every channel
constexpr uint32_t kGuardBits = 0x7FC0DEAD;  // a quiet NaN no arithmetic produces

// The bits are copied with memcpy so that the NaN keeps its exact payload, which is what
// identifies an unwritten guard.
float guardValue() {
  float value;
  std::memcpy(&value, &kGuardBits, sizeof value);
  return value;
}

// A NaN is unequal to itself under ==, so guards can only be recognised by their bits. This also
// tells 0.0 from -0.0.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <class Face>
Face* query(void* object, const Tuid& iid) {
  // The returned face carries a reference of its own that the caller must release. A refused query
  // gives null.
  auto* unknown = static_cast<FUnknown*>(object);
  void* face = nullptr;
  if (unknown->lpVtbl->queryInterface(unknown, iid.data(), &face) != kResultOk) return nullptr;
  return static_cast<Face*>(face);
}

}  // namespace

Faces Faces::Create(IPluginFactory* factory, const char* cidHex) {
  Faces faces;
  auto [cid, err] = ParseHexID(cidHex);
  EXPECT_FALSE(err);
  void* object = nullptr;
  EXPECT_EQ(factory->lpVtbl->createInstance(factory, cid.data(), kIID_IComponent.data(), &object),
            kResultOk);
  // The checks here are not fatal, so callers can get a Faces with null members. On full success
  // it holds four references: one from createInstance, kept in component, and one from each of
  // three queries.
  if (object == nullptr) return faces;
  faces.component = static_cast<IComponent*>(object);
  faces.processor = query<IAudioProcessor>(object, kIID_IAudioProcessor);
  faces.controller = query<IEditController>(object, kIID_IEditController);
  faces.units = query<IUnitInfo>(object, kIID_IUnitInfo);
  EXPECT_NE(faces.processor, nullptr);
  EXPECT_NE(faces.controller, nullptr);
  EXPECT_NE(faces.units, nullptr);
  return faces;
}

// Returns what the last release answered, so with a component present 0 means that nobody else
// holds it. Clearing the members makes a second call do nothing and return 0.
uint32_t Faces::ReleaseAll() {
  uint32_t count = 0;
  if (units) count = units->lpVtbl->release(units);
  if (controller) count = controller->lpVtbl->release(controller);
  if (processor) count = processor->lpVtbl->release(processor);
  if (component) count = component->lpVtbl->release(component);
  *this = Faces{};
  return count;
}

tresult Faces::Setup(double rate, int32 maxFrames) const {
  ProcessSetup setup{kRealtime, kSample32, maxFrames, rate};
  return processor->lpVtbl->setupProcessing(processor, &setup);
}

bool Faces::Start(double rate, int32 maxFrames) const {
  // The steps run in the order VST 3 asks for: setup while inactive, then activation, then
  // processing. The chain stops at the first refusal and does not undo the steps before it; Stop
  // goes back in reverse order.
  return Setup(rate, maxFrames) == kResultOk &&
         component->lpVtbl->setActive(component, true) == kResultOk &&
         processor->lpVtbl->setProcessing(processor, true) == kResultOk;
}

void Faces::Stop() const {
  processor->lpVtbl->setProcessing(processor, false);
  component->lpVtbl->setActive(component, false);
}

tresult Faces::Process(ProcessData* data) const {
  return processor->lpVtbl->process(processor, data);
}

double Faces::Normalized(ParamID id) const {
  return controller->lpVtbl->getParamNormalized(controller, id);
}

float Faces::PlainFrequency(double normalized) const {
  return static_cast<float>(
      controller->lpVtbl->normalizedParamToPlain(controller, kFrequency, normalized));
}

double CarrierStep(float hz, double rate) {
  // The phase advance per frame in radians: 480 Hz at a rate of 48000 gives about 0.0628, or 100
  // frames per cycle.
  return static_cast<double>(hz) * 2 * std::numbers::pi / rate;
}

// Only the step changes. The phase carries on, so a new frequency in mid-stream causes no jump.
void CarrierModel::Tune(float hz, double rate) { step_ = CarrierStep(hz, rate); }

double CarrierModel::Next() {
  // The value is taken before the phase advances, so it belongs to the current frame and not to
  // the next.
  const double value = static_cast<double>(std::sin(theta_));
  theta_ += step_;
  return value;
}

// Leaves the phase where that many calls of Next would, apart from rounding.
void CarrierModel::Skip(int64_t frames) { theta_ += static_cast<long double>(frames) * step_; }

GuardedBlock::GuardedBlock(std::vector<int32> inputChannels, std::vector<int32> outputChannels,
                           int32 frames)
    : frames_(frames) {
  make(inputChannels, frames, inputStore_, inputs_);
  make(outputChannels, frames, outputStore_, outputs_);
  // make() fills the whole storage with the guard value, samples included, so Refill has to write
  // the real start values before the first use.
  Refill();
  Data();
}

void GuardedBlock::make(const std::vector<int32>& counts, int32 frames,
                        std::vector<channels>& store, std::vector<AudioBusBuffers>& buses) {
  // With 64 frames the stride is 16 + 64 + 16 = 96, so channel 1 has its samples at 96 + 16 = 112.
  // The pointers are taken only after the storage has its final size, as growing it would move the
  // samples.
  const size_t stride = kGuard + static_cast<size_t>(frames) + kGuard;
  for (int32 count : counts) {
    channels& bus = store.emplace_back();
    bus.storage.assign(stride * static_cast<size_t>(count), guardValue());
    for (int32 c = 0; c < count; ++c) {
      bus.pointers.push_back(bus.storage.data() + stride * static_cast<size_t>(c) + kGuard);
    }
  }
  buses.resize(counts.size());
}

// Restores the samples but not the guards, so a damaged guard is still reported after a refill.
void GuardedBlock::Refill() {
  for (channels& bus : inputStore_) {
    for (size_t c = 0; c < bus.pointers.size(); ++c) {
      std::fill_n(bus.pointers[c], frames_, InputLevel(c));
    }
  }
  for (channels& bus : outputStore_) {
    for (float* channel : bus.pointers) std::fill_n(channel, frames_, kUntouched);
  }
}

ProcessData* GuardedBlock::Data() {
  // Sets the bus records again on each call, so values the plug-in or a test changed there do not
  // carry over. The pointers lead into this block, which must outlive their use.
  auto point = [](std::vector<channels>& store, std::vector<AudioBusBuffers>& buses) {
    for (size_t b = 0; b < buses.size(); ++b) {
      buses[b].numChannels = static_cast<int32>(store[b].pointers.size());
      buses[b].silenceFlags = 0;
      buses[b].channelBuffers32 = store[b].pointers.data();
    }
  };
  point(inputStore_, inputs_);
  point(outputStore_, outputs_);
  data_ = ProcessData{};
  data_.processMode = kRealtime;
  data_.symbolicSampleSize = kSample32;
  data_.numSamples = frames_;
  data_.numInputs = static_cast<int32>(inputs_.size());
  data_.numOutputs = static_cast<int32>(outputs_.size());
  // An empty vector need not return null from data(), so null is given explicitly when there are
  // no buses.
  data_.inputs = inputs_.empty() ? nullptr : inputs_.data();
  data_.outputs = outputs_.empty() ? nullptr : outputs_.data();
  data_.inputParameterChanges = changes.face();
  data_.outputParameterChanges = outputChanges.face();
  data_.inputEvents = events.face();
  data_.outputEvents = outputEvents.face();
  data_.processContext = &transport;
  return &data_;
}

std::string GuardedBlock::Damage() const {
  const size_t stride = kGuard + static_cast<size_t>(frames_) + kGuard;
  auto guards = [&](const std::vector<channels>& store, const char* what) -> std::string {
    for (size_t b = 0; b < store.size(); ++b) {
      for (size_t c = 0; c < store[b].pointers.size(); ++c) {
        // For 64 frames the front guard covers floats 0 to 15 from here and the rear guard 80 to
        // 95.
        const float* base = store[b].storage.data() + stride * c;
        for (size_t i = 0; i < kGuard; ++i) {
          if (!sameBits(base[i], guardValue()) ||
              !sameBits(base[kGuard + static_cast<size_t>(frames_) + i], guardValue())) {
            return base::Format("%s bus %d channel %d: guard zone written", what,
                                static_cast<int>(b), static_cast<int>(c));
          }
        }
      }
    }
    return "";
  };
  if (std::string damage = guards(inputStore_, "input"); !damage.empty()) return damage;
  if (std::string damage = guards(outputStore_, "output"); !damage.empty()) return damage;
  for (size_t b = 0; b < inputStore_.size(); ++b) {
    for (size_t c = 0; c < inputStore_[b].pointers.size(); ++c) {
      for (int32 i = 0; i < frames_; ++i) {
        // Input samples must be unchanged to the bit. Output samples are not looked at here, since
        // writing them is allowed.
        if (!sameBits(inputStore_[b].pointers[c][i], InputLevel(c))) {
          return base::Format("input bus %d channel %d frame %d written", static_cast<int>(b),
                              static_cast<int>(c), i);
        }
      }
    }
  }
  return "";
}

std::string CheckOutputs(GuardedBlock& block, Outcome outcome, CarrierModel* model, int32 frames) {
  const size_t outputs = block.OutputChannels(0);
  // Outputs beyond the input channels are silent.
  const size_t modulated =
      outcome == Outcome::kModulated ? std::min(outputs, block.InputChannels(0)) : 0;
  for (int32 k = 0; k < frames; ++k) {
    // The model advances once per frame, outside the channel loop, because the channels share one
    // carrier. It keeps its phase after the call, so consecutive blocks can be checked with the
    // same model.
    const double carrier = model != nullptr && outcome == Outcome::kModulated ? model->Next() : 0;
    for (size_t c = 0; c < outputs; ++c) {
      const float out = block.Output(0, c)[k];
      float expected = kUntouched;
      if (outcome != Outcome::kUntouched) expected = 0.0f;
      if (c < modulated) expected = GuardedBlock::InputLevel(c) * static_cast<float>(carrier);
      const double tolerance = c < modulated ? 2e-6 : 0;
      // The negated comparison also catches NaN, for which <= is false. Subnormal values are
      // refused even when they lie within the tolerance.
      if (!(std::fabs(out - expected) <= tolerance) || std::fpclassify(out) == FP_SUBNORMAL) {
        return base::Format("output channel %d frame %d: %v, expected %v", static_cast<int>(c), k,
                            out, expected);
      }
    }
  }
  return "";
}

std::vector<uint8_t> RingState(double frequency, double program) {
  std::vector<uint8_t> bytes{'O', 'R', 'V', 'A', 'N', 'E'};
  auto put = [&](const void* value, size_t size) {
    const auto* p = static_cast<const uint8_t*>(value);
    bytes.insert(bytes.end(), p, p + size);
  };
  // The sizes passed to put must match these types, hence uint32_t for the parameter ids. Writing
  // the values one by one leaves no padding: 6 + 4 + 4 + 4 + 8 + 4 + 8 + 4 = 42 bytes, with the
  // numbers in the machine's own byte order.
  const uint32_t version = 2, count = 2, frequencyID = kFrequency, programID = kProgram, marker = 0;
  put(&version, 4);
  put(&count, 4);
  put(&frequencyID, 4);
  put(&frequency, 8);
  put(&programID, 4);
  put(&program, 8);
  put(&marker, 4);
  return bytes;
}

}  // namespace orvane::host::faults
