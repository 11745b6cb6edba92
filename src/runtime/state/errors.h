// The fixed errors of the component state record and of the byte readers that carry it.
#pragma once

#include "base/error.h"

namespace orvane {

// Save or Load on a manager without a parameter registry.
inline constexpr Sentinel ErrNilRegistry{"state manager requires a parameter registry"};
// Bytes that are not a state record: a foreign magic, a negative count, an oversized block.
inline constexpr Sentinel ErrInvalidFormat{"invalid state format"};
// A record of a format version this runtime does not read.
inline constexpr Sentinel ErrUnsupportedVersion{"unsupported state version"};
// A record with a custom block, loaded without a custom load function. The parameters of such
// a record are applied all the same.
inline constexpr Sentinel ErrNoCustomLoader{
    "state contains custom data but no custom load function is registered"};

// The data ended before anything of a read was available.
inline constexpr Sentinel ErrEOF{"EOF"};
// The data ended in the middle of a read.
inline constexpr Sentinel ErrUnexpectedEOF{"unexpected EOF"};

}  // namespace orvane
