// Text conversion between the runtime's UTF-8 strings and the host's
// fixed UTF-16 fields (String128: 128 code units).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "vst3/types.h"

namespace orvane::bridge {

// Writes `text` into `field` (128 units): invalid UTF-8 becomes U+FFFD, at most
// 127 units are kept without splitting a surrogate pair, and one zero unit
// follows them. Units after that zero are left as they were.
void putUTF16(vst3::char16* field, std::string_view text);
// The same for a field of `units` code units (at most 128), such as a class description's
// 64-unit name.
void putUTF16(vst3::char16* field, size_t units, std::string_view text);

// The text of `field` up to its first zero unit (all 128 units when there is
// none); unpaired surrogates become U+FFFD.
std::string takeUTF16(const vst3::char16* field);

}  // namespace orvane::bridge
