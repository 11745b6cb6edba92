/*
 * Turns the host stream's calls into Result values and builds reading to the end on top of them.
 * ReadAll measures the rest of the stream with Tell and Seek, goes back, and fills one buffer
 * through Read; when measuring fails it falls back to readChunks. The position lives in the host's
 * stream, not here, so each call starts where the last one stopped.
 */
#include "bridge/stream_wrapper.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/error_code.h"
#include "bridge/stream_error.h"

namespace orvane::bridge {
namespace {

constexpr size_t kMaxCallBytes = std::numeric_limits<int32_t>::max();

// The host counts bytes in int32, so a buffer of 3,000,000,000 bytes is offered as 2,147,483,647.
int32_t callSize(size_t bufferSize) {
  return static_cast<int32_t>(std::min(bufferSize, kMaxCallBytes));
}

}  // namespace

Result<int32_t> StreamWrapper::Read(std::span<uint8_t> buffer) const {
  if (stream_ == nullptr) return {0, NilStream};
  // Answered without a host call. For a buffer with room, a count of 0 is what ReadAll and
  // readChunks take as the end.
  if (buffer.empty()) return {0, {}};
  const int32_t asked = callSize(buffer.size());
  vst3::int32 got = 0;
  const vst3::tresult result = stream_->lpVtbl->read(stream_, buffer.data(), asked, &got);
  if (result != vst3::kResultOk) return {0, NewStreamError("read", result)};
  // A count beyond what was asked would claim bytes outside the buffer:
  // treated like a negative count rather than trusted.
  if (got < 0 || got > asked) return {0, InvalidLength};
  return {got, {}};
}

Result<int32_t> StreamWrapper::Write(std::span<const uint8_t> buffer) const {
  if (stream_ == nullptr) return {0, NilStream};
  if (buffer.empty()) return {0, {}};
  const int32_t handed = callSize(buffer.size());
  vst3::int32 written = 0;
  // The host's write takes a mutable pointer but only reads the bytes.
  void* bytes = const_cast<uint8_t*>(buffer.data());
  const vst3::tresult result = stream_->lpVtbl->write(stream_, bytes, handed, &written);
  if (result != vst3::kResultOk) return {0, NewStreamError("write", result)};
  // Success means that everything handed over was taken, which for a buffer above the cap is less
  // than the whole buffer; the caller continues from the returned count.
  if (written != handed) return {written, ShortWrite};
  return {written, {}};
}

Result<int64_t> StreamWrapper::Seek(int64_t position, int32_t mode) const {
  if (stream_ == nullptr) return {0, NilStream};
  vst3::int64 reached = 0;
  const vst3::tresult result = stream_->lpVtbl->seek(stream_, position, mode, &reached);
  if (result != vst3::kResultOk) return {0, NewStreamError("seek", result)};
  return {reached, {}};
}

Result<int64_t> StreamWrapper::Tell() const {
  if (stream_ == nullptr) return {0, NilStream};
  vst3::int64 position = 0;
  const vst3::tresult result = stream_->lpVtbl->tell(stream_, &position);
  if (result != vst3::kResultOk) return {0, NewStreamError("tell", result)};
  return {position, {}};
}

Result<std::vector<uint8_t>> StreamWrapper::ReadAll() const {
  if (stream_ == nullptr) return {{}, NilStream};

  const Result<int64_t> start = Tell();
  // A stream that cannot tell its position cannot be measured, and nothing has been moved yet.
  if (start.error) return readChunks();
  const Result<int64_t> end = Seek(0, vst3::IBStream::kIBSeekEnd);
  if (end.error) return readChunks();

  // Both positions come from the host; a difference beyond 64 bits is clamped,
  // which keeps its sign.
  int64_t length = 0;
  // With start -1 and end 2^63 - 1 the difference is 2^63; it becomes 2^63 - 1 and is then refused
  // as too long.
  if (__builtin_sub_overflow(end.value, start.value, &length)) {
    length = end.value > start.value ? std::numeric_limits<int64_t>::max()
                                     : std::numeric_limits<int64_t>::min();
  }
  // Nothing lies ahead, as with start and end both at 100. The stream is put back, and a failure
  // to do so is the only error reported.
  if (length <= 0) {
    const Result<int64_t> back = Seek(start.value, vst3::IBStream::kIBSeekSet);
    return {{}, back.error};
  }
  // Refused before any byte is read; the stream stays at its end.
  if (length > kMaxReadAllBytes) return {{}, InvalidLength};
  if (Seek(start.value, vst3::IBStream::kIBSeekSet).error) return readChunks();

  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  size_t arrived = 0;
  // The host may deliver in pieces, say 6000 and then 4000 of 10000 bytes. Read never reports more
  // than it asked for, so arrived cannot pass the buffer's end.
  while (arrived < bytes.size()) {
    const Result<int32_t> read = Read(std::span<uint8_t>(bytes).subspan(arrived));
    if (read.error) return {{}, read.error};
    // The stream ended before its measured length; without this stop the loop would never finish.
    if (read.value == 0) break;
    arrived += static_cast<size_t>(read.value);
  }
  bytes.resize(arrived);
  return {std::move(bytes), {}};
}

Result<std::vector<uint8_t>> StreamWrapper::readChunks() const {
  std::array<uint8_t, kChunkBytes> chunk;
  std::vector<uint8_t> bytes;
  for (;;) {
    const Result<int32_t> read = Read(chunk);
    if (read.error) return {{}, read.error};
    if (read.value == 0) break;
    const auto count = static_cast<size_t>(read.value);
    // Checked before the append, so the result never grows past the limit; exactly 268435456 bytes
    // still pass.
    if (bytes.size() + count > static_cast<size_t>(kMaxReadAllBytes)) return {{}, InvalidLength};
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + count);
    if (count < kChunkBytes) break;
  }
  return {std::move(bytes), {}};
}

}  // namespace orvane::bridge
