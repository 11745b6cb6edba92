/*
 * Implements the function table behind a host stream that is steered through plain fields. Read,
 * write, seek and tell recover the whole object from the interface pointer, record the call, and
 * then either return the scripted failure or work on content at the shared position pos. Recording
 * comes first, so refused calls are counted too. A scripted failure leaves content, position and
 * output arguments as they were.
 */
#include "fake_host_stream.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace orvane::bridge::testing {
namespace {

// A pointer to the first member may be cast back to its object only for a standard-layout type,
// and fake() relies on that.
static_assert(std::is_standard_layout_v<FakeHostStream>, "face must be at offset 0");

FakeHostStream* fake(vst3::IBStream* self) { return reinterpret_cast<FakeHostStream*>(self); }

vst3::tresult fakeQueryInterface(vst3::IBStream*, const vst3::TUID, void** obj) {
  *obj = nullptr;
  return vst3::kNoInterface;
}

// The count is constant and nothing is freed here: the object lives as long as the test that
// declares it.
vst3::uint32 fakeAddRef(vst3::IBStream*) { return 1; }
vst3::uint32 fakeRelease(vst3::IBStream*) { return 1; }

vst3::tresult fakeRead(vst3::IBStream* self, void* buffer, vst3::int32 numBytes,
                       vst3::int32* numBytesRead) {
  FakeHostStream* s = fake(self);
  s->readsAsked.push_back(numBytes);
  if (s->readResult != vst3::kResultOk) return s->readResult;
  const int64_t size = static_cast<int64_t>(s->content.size());
  // A seek may leave pos past the content, for example at 12 of 10 bytes; the floor of 0 turns the
  // difference of -2 into nothing to read.
  const int64_t available = std::max<int64_t>(size - s->pos, 0);
  // With 10 bytes, pos 4, 8 asked and a readLimit of 5, this is min(8, 6, 5) = 5.
  const int64_t n = std::min<int64_t>({numBytes, available, s->readLimit});
  if (n > 0) std::memcpy(buffer, s->content.data() + s->pos, static_cast<size_t>(n));
  s->pos += n;
  // A forced count changes only what is reported; the copy and the new position still follow n.
  const int32_t count = s->forceReadCount ? s->forcedReadCount : static_cast<int32_t>(n);
  s->readsAnswered.push_back(count);
  *numBytesRead = count;
  return vst3::kResultOk;
}

vst3::tresult fakeWrite(vst3::IBStream* self, void* buffer, vst3::int32 numBytes,
                        vst3::int32* numBytesWritten) {
  FakeHostStream* s = fake(self);
  ++s->writeCalls;
  if (s->writeResult != vst3::kResultOk) return s->writeResult;
  const int32_t n = std::min(numBytes, s->writeLimit);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // Only ever grows the content, filling a gap with zeros: 3 bytes, pos 5 and n 2 give size 7,
  // with bytes 3 and 4 zero.
  s->content.resize(std::max<size_t>(s->content.size(), static_cast<size_t>(s->pos + n)));
  std::memcpy(s->content.data() + s->pos, bytes, static_cast<size_t>(n));
  s->pos += n;
  *numBytesWritten = n;
  return vst3::kResultOk;
}

vst3::tresult fakeSeek(vst3::IBStream* self, vst3::int64 position, vst3::int32 mode,
                       vst3::int64* result) {
  FakeHostStream* s = fake(self);
  ++s->seekCalls;
  // Affects mode 2 only; reads still stop at the real content.
  const int64_t end =
      s->reportedSize >= 0 ? s->reportedSize : static_cast<int64_t>(s->content.size());
  switch (mode) {
    case vst3::IBStream::kIBSeekSet:
      if (s->seekSetResult != vst3::kResultOk) return s->seekSetResult;
      s->pos = position;
      break;
    case vst3::IBStream::kIBSeekCur:
      s->pos += position;
      break;
    case vst3::IBStream::kIBSeekEnd:
      if (s->seekEndResult != vst3::kResultOk) return s->seekEndResult;
      s->pos = end + position;
      break;
    default:
      return vst3::kInvalidArgument;
  }
  *result = s->pos;
  return vst3::kResultOk;
}

vst3::tresult fakeTell(vst3::IBStream* self, vst3::int64* position) {
  FakeHostStream* s = fake(self);
  ++s->tellCalls;
  if (s->tellResult != vst3::kResultOk) return s->tellResult;
  *position = s->pos;
  return vst3::kResultOk;
}

// The entries are matched by position, so their order must follow the members of IBStreamVtbl.
constexpr vst3::IBStreamVtbl kFakeVtbl = {fakeQueryInterface, fakeAddRef, fakeRelease, fakeRead,
                                          fakeWrite,          fakeSeek,   fakeTell};

}  // namespace

FakeHostStream::FakeHostStream() : face{&kFakeVtbl} {}

FakeHostStream::FakeHostStream(std::vector<uint8_t> bytes)
    : face{&kFakeVtbl}, content(std::move(bytes)) {}

std::vector<uint8_t> Pattern(size_t length) {
  std::vector<uint8_t> bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}

}  // namespace orvane::bridge::testing
