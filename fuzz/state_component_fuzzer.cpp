// State bytes from outside: the fuzz input is handed to setState through the component face and
// the controller face of a Ring Modulator, in a memory stream as a host would hand it, and to the
// runtime component directly, without the host boundary's fault guard, so that a fault in the
// state reader is a crash rather than a logged failure.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "bridge/dispatch.h"
#include "bridge/memory_stream.h"
#include "ring_instance.h"
#include "runtime/component/component.h"
#include "runtime/state/errors.h"

namespace {

using namespace orvane;

constexpr vst3::ParamID kParameterIDs[] = {0, 1};

// A readable stream holding `bytes`, positioned at its start; one reference, owned by the caller.
vst3::IBStream* streamOf(std::span<const uint8_t> bytes) {
  bridge::MemoryStream* memory = bridge::memStreamNew(1);
  if (memory == nullptr) fuzz::Fail("out of memory for a memory stream");
  vst3::IBStream* stream = &memory->face;
  if (!bytes.empty()) {
    vst3::int32 written = 0;
    void* data = const_cast<uint8_t*>(bytes.data());
    if (stream->lpVtbl->write(stream, data, static_cast<vst3::int32>(bytes.size()), &written) !=
        vst3::kResultOk) {
      fuzz::Fail("memory stream refused a write");
    }
  }
  if (stream->lpVtbl->seek(stream, 0, vst3::IBStream::kIBSeekSet, nullptr) != vst3::kResultOk) {
    fuzz::Fail("memory stream refused a seek");
  }
  return stream;
}

double valueOf(const fuzz::RingInstance& ring, vst3::ParamID id) {
  return ring.controller->lpVtbl->getParamNormalized(ring.controller, id);
}

// Every parameter holds a finite normalised value in [0, 1], whatever was loaded.
void checkValues(const fuzz::RingInstance& ring) {
  for (vst3::ParamID id : kParameterIDs) {
    const double value = valueOf(ring, id);
    if (!(value >= 0 && value <= 1)) fuzz::Fail("a parameter left [0, 1] after setState");
  }
}

// The record that getState writes now.
std::vector<uint8_t> savedState(const fuzz::RingInstance& ring) {
  bridge::MemoryStream* memory = bridge::memStreamNew(1);
  if (memory == nullptr) fuzz::Fail("out of memory for a memory stream");
  vst3::IBStream* stream = &memory->face;
  if (ring.component->lpVtbl->getState(ring.component, stream) != vst3::kResultOk) {
    fuzz::Fail("getState failed after setState");
  }
  std::vector<uint8_t> bytes(memory->data, memory->data + memory->size);
  stream->lpVtbl->release(stream);
  return bytes;
}

vst3::tresult setThroughComponent(const fuzz::RingInstance& ring, std::span<const uint8_t> data) {
  vst3::IBStream* stream = streamOf(data);
  const vst3::tresult result = ring.component->lpVtbl->setState(ring.component, stream);
  stream->lpVtbl->release(stream);
  return result;
}

vst3::tresult setThroughController(const fuzz::RingInstance& ring, std::span<const uint8_t> data) {
  vst3::IBStream* stream = streamOf(data);
  const vst3::tresult result = ring.controller->lpVtbl->setState(ring.controller, stream);
  stream->lpVtbl->release(stream);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::RingInstance& ring = fuzz::SharedRingInstance();
  const std::span<const uint8_t> bytes(data, size);

  // No fault guard here: a fault escaping the state reader ends the run.
  component::Component* runtime = bridge::getComponent(ring.handle);
  if (runtime == nullptr) fuzz::Fail("the instance is not in the instance table");
  double before[2];
  for (size_t i = 0; i < 2; ++i) before[i] = valueOf(ring, kParameterIDs[i]);
  const Error loadErr = runtime->SetState(bytes);
  const bool loaded = !loadErr;
  checkValues(ring);
  // A record that fails to load changes nothing, unless only its custom block had no reader.
  if (loadErr && !Is(loadErr, ErrNoCustomLoader)) {
    for (size_t i = 0; i < 2; ++i) {
      if (std::bit_cast<uint64_t>(valueOf(ring, kParameterIDs[i])) !=
          std::bit_cast<uint64_t>(before[i])) {
        fuzz::Fail("a state that failed to load changed a parameter");
      }
    }
  }

  // The host's faces read the same bytes from a stream and must come to the same answer.
  const vst3::tresult throughComponent = setThroughComponent(ring, bytes);
  if ((throughComponent == vst3::kResultOk) != loaded) {
    fuzz::Fail("component setState and the runtime's SetState disagree");
  }
  checkValues(ring);
  const vst3::tresult throughController = setThroughController(ring, bytes);
  if (throughController != throughComponent) {
    fuzz::Fail("controller setState and component setState disagree");
  }
  checkValues(ring);

  if (loaded) {
    // What was loaded saves as a fresh record that loads back to the same values.
    const std::vector<uint8_t> saved = savedState(ring);
    if (saved.size() != 42) fuzz::Fail("a saved Ring Modulator state is not 42 bytes");
    double current[2];
    for (size_t i = 0; i < 2; ++i) current[i] = valueOf(ring, kParameterIDs[i]);
    if (setThroughComponent(ring, saved) != vst3::kResultOk) {
      fuzz::Fail("a state saved by getState does not load");
    }
    for (size_t i = 0; i < 2; ++i) {
      if (std::bit_cast<uint64_t>(valueOf(ring, kParameterIDs[i])) !=
          std::bit_cast<uint64_t>(current[i])) {
        fuzz::Fail("save and load changed a parameter value");
      }
    }
  }
  return 0;
}
