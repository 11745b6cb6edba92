// Fixed-size 8-bit text fields of the records handed to the host.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvane::bridge {

// Copies `text` into `field` of `size` bytes, cutting it before a UTF-8
// sequence that would not fit, and fills the rest with zero bytes, so at least
// one terminating zero always remains.
void copyStringToChar8(char* field, size_t size, std::string_view text);

}  // namespace orvane::bridge
