/*
 * Moves bytes out of a Reader in exact amounts. ReadFull loops over short reads until its span is
 * full, Discard runs it over a stack buffer chunk by chunk, and DiscardAll calls Read directly
 * until the end. LimitedReader draws from its source, so bytes read through it also advance the
 * source.
 */
#include "runtime/state/reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "runtime/state/errors.h"

namespace orvane::state {

namespace {

// Scratch size for dropping bytes; small enough for the stack.
constexpr size_t kDiscardChunk = 4096;

}  // namespace

Result<size_t> ByteReader::Read(std::span<uint8_t> buffer) {
  if (buffer.empty()) return {0, {}};
  const size_t count = std::min(buffer.size(), Remaining());
  if (count == 0) return {0, ErrEOF};
  std::memcpy(buffer.data(), bytes_.data() + offset_, count);
  offset_ += count;
  return {count, {}};
}

Result<size_t> LimitedReader::Read(std::span<uint8_t> buffer) {
  if (buffer.empty()) return {0, {}};
  if (remaining_ == 0) return {0, ErrEOF};
  // Without this cut the source could hand over bytes that lie past the limit.
  if (buffer.size() > remaining_) buffer = buffer.first(static_cast<size_t>(remaining_));
  auto [count, err] = source_.Read(buffer);
  // A source that reports more than it was asked for would otherwise make remaining_ wrap around.
  count = std::min(count, buffer.size());
  remaining_ -= count;
  return {count, err};
}

Error ReadFull(Reader& reader, std::span<uint8_t> buffer) {
  size_t done = 0;
  while (done < buffer.size()) {
    auto [count, err] = reader.Read(buffer.subspan(done));
    done += std::min(count, buffer.size() - done);
    // A full buffer counts as success, even when an error came with its last bytes.
    if (done == buffer.size()) return {};
    if ((err && Is(err, ErrEOF)) || (count == 0 && !err)) {
      return done == 0 ? ErrEOF : ErrUnexpectedEOF;
    }
    if (err) return err;
  }
  return {};
}

Error Discard(Reader& reader, uint64_t count) {
  std::array<uint8_t, kDiscardChunk> scratch;
  uint64_t done = 0;
  while (done < count) {
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(scratch.size(), count - done));
    if (Error err = ReadFull(reader, std::span(scratch).first(chunk))) {
      // An end at a later chunk's first byte is still a cut: with 5000 bytes wanted and 4096
      // present, the second ReadFull gives ErrEOF, which becomes ErrUnexpectedEOF.
      return done == 0 || !Is(err, ErrEOF) ? err : ErrUnexpectedEOF;
    }
    done += chunk;
  }
  return {};
}

Error DiscardAll(Reader& reader) {
  std::array<uint8_t, kDiscardChunk> scratch;
  for (;;) {
    auto [count, err] = reader.Read(scratch);
    if ((err && Is(err, ErrEOF)) || (count == 0 && !err)) return {};
    if (err) return err;
  }
}

}  // namespace orvane::state
