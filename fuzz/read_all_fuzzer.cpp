// ReadAll against a host stream whose every answer is chosen by the fuzz input: tell and seek
// that fail or report positions of their choosing, reads that fail, bring fewer bytes than asked,
// none, a negative count or more than asked. Whatever the host says, ReadAll returns exactly the
// bytes that the host delivered through reads it accepted, in order, or an error of the stream
// layer, and never reads outside its buffers.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "base/error_code.h"
#include "bridge/stream_wrapper.h"
#include "fail.h"
#include "vst3/stream.h"

namespace {

using namespace orvane;

constexpr int64_t kLimit = bridge::StreamWrapper::kMaxReadAllBytes;

// Failure codes a host may answer with.
constexpr vst3::tresult kFailures[] = {vst3::kResultFalse, vst3::kNotImplemented,
                                       vst3::kNoInterface, vst3::kInvalidArgument,
                                       vst3::kOutOfMemory};

// A stream whose content is `body` and whose behaviour follows `script`; when the script runs
// out, every call is answered honestly, so every read loop comes to an end.
struct ScriptedStream {
  vst3::IBStream face;
  FuzzedDataProvider* script;
  std::vector<uint8_t> body;
  int64_t pos = 0;
  // The bytes of every read that ReadAll may accept (kResultOk with a count from 0 to the size
  // asked), in order.
  std::vector<uint8_t> delivered;
};

ScriptedStream* self(vst3::IBStream* stream) { return reinterpret_cast<ScriptedStream*>(stream); }

vst3::tresult failure(FuzzedDataProvider& script) {
  if (script.ConsumeBool()) return script.ConsumeIntegral<int32_t>();
  return script.PickValueInArray(kFailures);
}

// A position a lying host may report: around the edges that ReadAll cares about, or any value.
// Lengths up to the limit are read into a buffer of that size, so only the first length beyond
// the limit (counted from the current position, where an honest tell puts the start) is drawn on
// purpose: buffers of hundreds of MiB would take seconds per run.
int64_t liePosition(ScriptedStream& s) {
  FuzzedDataProvider& script = *s.script;
  const int64_t size = static_cast<int64_t>(s.body.size());
  const int choice = script.ConsumeIntegralInRange(0, 15);
  if (choice < 2) return script.ConsumeIntegralInRange<int64_t>(-2, size + 2);
  if (choice == 2) return s.pos + kLimit + 1;
  if (choice == 3) {
    return std::numeric_limits<int64_t>::max() - script.ConsumeIntegralInRange<int64_t>(0, 1);
  }
  if (choice == 4) {
    return std::numeric_limits<int64_t>::min() + script.ConsumeIntegralInRange<int64_t>(0, 1);
  }
  if (choice < 9) return s.pos + script.ConsumeIntegralInRange<int64_t>(-4097, 4097);
  if (choice < 13) return script.ConsumeIntegralInRange<int64_t>(0, 8193);
  return script.ConsumeIntegral<int64_t>();
}

vst3::tresult scriptedTell(vst3::IBStream* stream, vst3::int64* position) {
  ScriptedStream& s = *self(stream);
  if (position == nullptr) orvane::fuzz::Fail("tell without a place for the position");
  switch (s.script->ConsumeIntegralInRange(0, 2)) {
    case 1:
      return failure(*s.script);
    case 2:
      *position = liePosition(s);
      return vst3::kResultOk;
    default:
      *position = s.pos;
      return vst3::kResultOk;
  }
}

vst3::tresult scriptedSeek(vst3::IBStream* stream, vst3::int64 position, vst3::int32 mode,
                           vst3::int64* result) {
  ScriptedStream& s = *self(stream);
  switch (s.script->ConsumeIntegralInRange(0, 3)) {
    case 1:
      return failure(*s.script);
    case 2:
      // Reports a position without moving.
      if (result != nullptr) *result = liePosition(s);
      return vst3::kResultOk;
    case 3:
      // Moves somewhere else and says so truthfully.
      s.pos = std::clamp<int64_t>(liePosition(s), 0, static_cast<int64_t>(s.body.size()) + 2);
      if (result != nullptr) *result = s.pos;
      return vst3::kResultOk;
    default: {
      const int64_t base = mode == 0   ? 0
                           : mode == 1 ? s.pos
                           : mode == 2 ? static_cast<int64_t>(s.body.size())
                                       : -1;
      int64_t target = 0;
      if (base < 0 || __builtin_add_overflow(base, position, &target) || target < 0) {
        return vst3::kInvalidArgument;
      }
      s.pos = target;
      if (result != nullptr) *result = target;
      return vst3::kResultOk;
    }
  }
}

vst3::tresult scriptedRead(vst3::IBStream* stream, void* buffer, vst3::int32 numBytes,
                           vst3::int32* numBytesRead) {
  ScriptedStream& s = *self(stream);
  if (buffer == nullptr || numBytes <= 0 || numBytesRead == nullptr) {
    orvane::fuzz::Fail("ReadAll asked the host for an empty or unplaced read");
  }
  auto* out = static_cast<uint8_t*>(buffer);
  const int64_t left = std::max<int64_t>(static_cast<int64_t>(s.body.size()) - s.pos, 0);
  const auto honest = static_cast<vst3::int32>(std::min<int64_t>(numBytes, left));
  vst3::int32 count = honest;
  switch (s.script->ConsumeIntegralInRange(0, 5)) {
    case 1:
      return failure(*s.script);
    case 2:  // fewer bytes than there are
      count = s.script->ConsumeIntegralInRange<vst3::int32>(0, honest);
      break;
    case 3:  // nothing, although there may be more
      count = 0;
      break;
    case 4:  // a negative count
      *numBytesRead = s.script->ConsumeIntegralInRange<vst3::int32>(
          std::numeric_limits<vst3::int32>::min(), -1);
      return vst3::kResultOk;
    case 5:  // more than was asked; only the asked size is written
      std::memset(out, 0xA5, static_cast<size_t>(numBytes));
      *numBytesRead = s.script->ConsumeIntegralInRange<vst3::int32>(
          numBytes == std::numeric_limits<vst3::int32>::max() ? numBytes : numBytes + 1,
          std::numeric_limits<vst3::int32>::max());
      return vst3::kResultOk;
    default:
      break;
  }
  if (count > 0) {
    std::memcpy(out, s.body.data() + s.pos, static_cast<size_t>(count));
    s.delivered.insert(s.delivered.end(), out, out + count);
    s.pos += count;
  }
  *numBytesRead = count;
  return vst3::kResultOk;
}

vst3::tresult unexpectedQuery(vst3::IBStream*, const vst3::TUID, void**) {
  orvane::fuzz::Fail("ReadAll called queryInterface");
}
vst3::uint32 unexpectedCount(vst3::IBStream*) {
  orvane::fuzz::Fail("ReadAll changed the host stream's reference count");
}
vst3::tresult unexpectedWrite(vst3::IBStream*, void*, vst3::int32, vst3::int32*) {
  orvane::fuzz::Fail("ReadAll wrote to the host stream");
}

const vst3::IBStreamVtbl kScriptedVtbl = {unexpectedQuery, unexpectedCount, unexpectedCount,
                                          scriptedRead,    unexpectedWrite, scriptedSeek,
                                          scriptedTell};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider script(data, size);
  ScriptedStream stream{.face = {&kScriptedVtbl}, .script = &script};
  // The content comes first, so that the rest of the input steers the calls.
  stream.body = script.ConsumeBytes<uint8_t>(script.ConsumeIntegralInRange<size_t>(0, 9000));
  stream.pos = script.ConsumeIntegralInRange<int64_t>(0, static_cast<int64_t>(size) + 1);

  const auto [bytes, err] = bridge::StreamWrapper(&stream.face).ReadAll();
  if (bytes.size() > static_cast<size_t>(kLimit)) orvane::fuzz::Fail("ReadAll returned too much");
  if (err) {
    if (!bytes.empty()) orvane::fuzz::Fail("ReadAll returned bytes together with an error");
    if (!Is(err, StreamFailure) && !Is(err, InvalidLength)) {
      orvane::fuzz::Fail("ReadAll failed with an error outside the stream layer");
    }
    return 0;
  }
  if (bytes != stream.delivered) {
    orvane::fuzz::Fail("ReadAll returned other bytes than the host delivered");
  }
  return 0;
}
