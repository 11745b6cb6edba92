// Small text helpers for reading typed values.
#pragma once

#include <string_view>

namespace orvane::param {

// The text without leading and trailing white space: the ASCII blanks and
// controls \t \n \v \f \r, and the UTF-8 encoded Unicode spaces (U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
std::string_view TrimSpace(std::string_view text);

// Whether two texts are equal when ASCII letter case is ignored.
bool EqualFold(std::string_view a, std::string_view b);

}  // namespace orvane::param
