/*
 * Writes and reads a component's state as one little-endian record: magic, version, parameter
 * count, an ID and a value for each parameter, then a marker and an optional custom block. Save
 * takes the values from the registry and the block from the processor's save function. Load reads
 * in the same order, holds the parameter values back until everything else has succeeded, and only
 * then sets them. Both refuse a custom block above the same length limit.
 */
#include "runtime/state/manager.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/param/parameter.h"
#include "runtime/param/registry.h"

namespace orvane::state {

namespace {

// A value read for a registered parameter, held until the whole record has been read.
struct pendingValue {
  // Points into the registry, which must keep the parameter alive until the load ends; null is
  // never stored.
  param::Parameter* parameter;
  double value;
};

template <class T>
Error writeLittle(Writer& writer, T value) {
  static_assert(std::is_unsigned_v<T>);
  std::array<uint8_t, sizeof(T)> bytes;
  // The lowest byte goes first whatever the machine's byte order: 0x01020304 is written as 04 03
  // 02 01.
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return writer.Write(bytes);
}

template <class T>
Error readLittle(Reader& reader, T& value) {
  static_assert(std::is_unsigned_v<T>);
  std::array<uint8_t, sizeof(T)> bytes;
  // On a short read the caller's value is left as it was.
  if (Error err = ReadFull(reader, bytes)) return err;
  value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(bytes[i]) << (8 * i);
  return {};
}

// Shared by Save and Load, so that both report an oversized block as ErrInvalidFormat.
Error customLengthError(uint64_t length) {
  return Errorf("%w: custom state length %d exceeds limit %d", ErrInvalidFormat, length,
                kMaxCustomStateLength);
}

}  // namespace

Error Manager::Save(Writer& writer) const {
  if (registry_ == nullptr) return ErrNilRegistry;
  const std::vector<param::Parameter*> params = registry_->All();

  if (Error err = writer.Write(kMagic)) return Errorf("write state header: %w", err);
  if (Error err = writeLittle<uint32_t>(writer, kFormatVersion)) {
    return Errorf("write state version: %w", err);
  }
  // Load reads the count as a signed 32-bit number, so a larger one would come back negative and
  // be refused.
  if (params.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    return Errorf("%w: %d parameters exceed the format limit", ErrInvalidFormat, params.size());
  }
  if (Error err = writeLittle<uint32_t>(writer, static_cast<uint32_t>(params.size()))) {
    return Errorf("write parameter count: %w", err);
  }
  for (const param::Parameter* parameter : params) {
    const uint32_t id = parameter->ID();
    if (Error err = writeLittle<uint32_t>(writer, id)) {
      return Errorf("write parameter %d id: %w", id, err);
    }
    // The value is stored as its exact bit pattern, so it comes back without rounding.
    const uint64_t bits = std::bit_cast<uint64_t>(parameter->GetNormalized());
    if (Error err = writeLittle<uint64_t>(writer, bits)) {
      return Errorf("write parameter %d value: %w", id, err);
    }
  }

  // Marker 0 ends the record: no length follows it.
  if (!customSave_) {
    if (Error err = writeLittle<uint32_t>(writer, 0)) {
      return Errorf("write custom state marker: %w", err);
    }
    return {};
  }
  // The block goes to a buffer first: its length precedes it, and a failing processor must not
  // leave half a block behind.
  BufferWriter custom;
  if (Error err = customSave_(custom)) return Errorf("save custom state: %w", err);
  // A block that Load would refuse is refused here, so that the host learns of it when saving
  // rather than finding the state unreadable later.
  if (custom.Size() > kMaxCustomStateLength) {
    return Errorf("save custom state: %w", customLengthError(custom.Size()));
  }
  if (Error err = writeLittle<uint32_t>(writer, 1)) {
    return Errorf("write custom state marker: %w", err);
  }
  // Even an empty block gets marker 1 and a length of 0, so the load function is still called for
  // it.
  if (Error err = writeLittle<uint64_t>(writer, custom.Size())) {
    return Errorf("write custom state length: %w", err);
  }
  if (Error err = writer.Write(custom.Bytes())) return Errorf("write custom state: %w", err);
  return {};
}

Error Manager::Load(Reader& reader) const {
  if (registry_ == nullptr) return ErrNilRegistry;

  std::array<uint8_t, kMagic.size()> magic;
  if (Error err = ReadFull(reader, magic)) return Errorf("read state header: %w", err);
  if (magic != kMagic) return Errorf("%w: bad magic header", ErrInvalidFormat);

  uint32_t version = 0;
  if (Error err = readLittle(reader, version)) return Errorf("read state version: %w", err);
  // Older versions down to 1 are accepted; their custom block is read differently below.
  if (version == 0 || version > kFormatVersion) {
    return Errorf("%w: %d (supported: 1..%d)", ErrUnsupportedVersion, version, kFormatVersion);
  }

  uint32_t countBits = 0;
  if (Error err = readLittle(reader, countBits)) return Errorf("read parameter count: %w", err);
  const int32_t count = std::bit_cast<int32_t>(countBits);
  if (count < 0) return Errorf("%w: negative parameter count %d", ErrInvalidFormat, count);

  // Grows with the entries actually read: the count alone must not decide an allocation.
  std::vector<pendingValue> pending;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t id = 0;
    if (Error err = readLittle(reader, id)) return Errorf("read parameter id: %w", err);
    uint64_t bits = 0;
    if (Error err = readLittle(reader, bits)) {
      return Errorf("read parameter %d value: %w", id, err);
    }
    // An ID the registry does not know is dropped after its value has been read, which keeps the
    // reader in step with the next entry. A record from a build with more parameters thus still
    // loads.
    if (param::Parameter* parameter = registry_->Get(id)) {
      pending.push_back({parameter, std::bit_cast<double>(bits)});
    }
  }

  uint32_t marker = 0;
  if (Error err = readLittle(reader, marker)) return Errorf("read custom state marker: %w", err);
  Error custom;
  // From version 2 on the block is preceded by its length; a version 1 block has none and runs to
  // the end of the data.
  if (marker != 0 && version >= 2) {
    uint64_t length = 0;
    if (Error err = readLittle(reader, length)) {
      return Errorf("read custom state length: %w", err);
    }
    // The length is checked before the load function runs or a byte of the block is skipped.
    if (length > kMaxCustomStateLength) return customLengthError(length);
    if (customLoad_) {
      // The load function gets a reader limited to the block. What it leaves unread is discarded,
      // so a block of 100 bytes of which it reads 60 has the other 40 skipped.
      LimitedReader block(reader, length);
      if (Error err = customLoad_(block)) return Errorf("load custom state: %w", err);
      if (Error err = Discard(block, block.Remaining())) {
        return Errorf("skip trailing custom state: %w", err);
      }
    } else {
      if (Error err = Discard(reader, length)) return Errorf("skip custom state: %w", err);
      // The missing load function is remembered rather than returned, so that the parameters below
      // are still applied.
      custom = ErrNoCustomLoader;
    }
  } else if (marker != 0) {
    if (customLoad_) {
      // Without a length there is no boundary to enforce, so the load function reads from the
      // record's own reader.
      if (Error err = customLoad_(reader)) return Errorf("load custom state: %w", err);
    } else {
      if (Error err = DiscardAll(reader)) return Errorf("skip custom state: %w", err);
      custom = ErrNoCustomLoader;
    }
  }

  // Every failure above returned before this point, so a damaged record changes no parameter
  // through this loop. Entries are applied in record order, so the last one wins if an ID occurs
  // twice.
  for (const pendingValue& entry : pending) entry.parameter->SetNormalized(entry.value);
  return custom;
}

}  // namespace orvane::state
