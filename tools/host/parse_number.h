// Whole-word number parsing for the tool's arguments and files: the C locale's syntax, nothing
// before or after the number.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace orvane::host {

// True when all of `word` (not empty) is one number of type T; it is stored in `value`.
template <class T>
bool ParseWhole(std::string_view word, T& value) {
  const char* end = word.data() + word.size();
  const auto [ptr, ec] = std::from_chars(word.data(), end, value);
  return !word.empty() && ec == std::errc() && ptr == end;
}

}  // namespace orvane::host
