// MD5 message digest (RFC 1321).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orvane::base {

using Md5Digest = std::array<uint8_t, 16>;

Md5Digest Md5(std::string_view bytes);

}  // namespace orvane::base
