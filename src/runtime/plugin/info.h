// The description of one plug-in class and its 16-byte class UID.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/error.h"

namespace orvane::plugin {

inline constexpr Sentinel ErrEmptyPluginID{"plugin ID cannot be empty"};

// The VST3 class identifier, byte for byte.
using ClassUID = std::array<uint8_t, 16>;

// The UID of a class ID string: its MD5 digest stamped as a version 4,
// RFC 4122 variant identifier (byte 6 high nibble 0100, byte 8 top bits 10).
ClassUID generateDeterministicUID(std::string_view id);

// 32 upper-case hexadecimal digits, the bytes in order (the form hosts show).
std::string UIDHex(const ClassUID& uid);

struct Info {
  std::string ID{};  // reverse-domain identity, e.g. "zelkora.ring-modulator.mono"
  std::string Name{};
  std::string Version{};
  std::string Vendor{};
  std::string Category{};

  // Depends on ID alone, so it is stable across versions and renamings.
  ClassUID UID() const { return generateDeterministicUID(ID); }
  Error ValidateUID() const;
};

}  // namespace orvane::plugin
