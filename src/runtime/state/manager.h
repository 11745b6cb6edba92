// The component state record: the magic "ORVANE", the format version, the normalised value of
// every registered parameter by ID, and an optional block of processor-defined data. All
// integers are little-endian:
//
//   0        6 bytes   magic "ORVANE"
//   6        uint32    format version (2; versions 1 and 2 are read)
//   10       int32     parameter count n
//   14       12 * n    entries: uint32 parameter ID, then the value's 8-byte IEEE 754 pattern
//   14+12n   uint32    custom marker: 0 none, written as 1 when a custom block follows
//   18+12n   uint64    custom length L (version 2 only, when the marker is non-zero)
//   26+12n   L bytes   custom payload
//
// In version 1 the payload follows the marker directly and runs to the end of the data. Bytes
// after the record are ignored.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "base/error.h"
#include "runtime/state/errors.h"
#include "runtime/state/reader.h"
#include "runtime/state/writer.h"

namespace orvane::param {
class Registry;
}

namespace orvane::state {

inline constexpr std::array<uint8_t, 6> kMagic = {'O', 'R', 'V', 'A', 'N', 'E'};
// The version written; Load reads 1 up to this one.
inline constexpr uint32_t kFormatVersion = 2;
// The largest custom block Load accepts, 64 MiB; Save refuses to write a larger one.
inline constexpr uint64_t kMaxCustomStateLength = 67108864;

// Writes the processor's own block; it lands after the parameter values.
using CustomSaveFunc = std::function<Error(Writer& writer)>;
// Reads that block back; the reader ends where the block ends.
using CustomLoadFunc = std::function<Error(Reader& reader)>;

// Writes and reads the record for one parameter registry. Cheap to make: the component makes
// a fresh one for every save and load.
class Manager {
 public:
  // `registry` is borrowed and must outlive the manager; null makes Save and Load fail with
  // ErrNilRegistry.
  explicit Manager(param::Registry* registry = nullptr) : registry_(registry) {}

  void SetCustomSave(CustomSaveFunc save) { customSave_ = std::move(save); }
  void SetCustomLoad(CustomLoadFunc load) { customLoad_ = std::move(load); }

  // Writes the record with every parameter's current value, in registration order.
  Error Save(Writer& writer) const;

  // Reads a record and applies its values with SetNormalized. Nothing is applied unless the
  // whole record was read; values for unknown IDs are skipped, parameters the record does not
  // name keep their values. A custom block without a custom load function is skipped: the
  // values are applied and the result is ErrNoCustomLoader.
  Error Load(Reader& reader) const;

 private:
  param::Registry* registry_;
  CustomSaveFunc customSave_;
  CustomLoadFunc customLoad_;
};

}  // namespace orvane::state
