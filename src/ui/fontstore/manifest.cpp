/*
 * Parses a text table of file entries line by line into a vector. ParseManifest trims each line,
 * splits it with fields and converts the size with parseInt64, whose message it places behind the
 * line number. Manifest runs this once over the embedded text and keeps the result, error
 * included.
 */
#include "ui/fontstore/manifest.h"

#include <limits>

#include "base/fault.h"
#include "base/format.h"
#include "ui/fontstore/embedded_fonts.h"

namespace orvane::fontstore {
namespace {

// Includes "\r", so trimming also removes what a CRLF line end leaves after the split at "\n".
constexpr std::string_view whitespace = " \t\n\v\f\r";

std::string_view trim(std::string_view text) {
  const size_t first = text.find_first_not_of(whitespace);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(whitespace);
  return text.substr(first, last - first + 1);
}

std::vector<std::string_view> fields(std::string_view text) {
  std::vector<std::string_view> out;
  size_t at = text.find_first_not_of(whitespace);
  while (at != std::string_view::npos) {
    const size_t end = text.find_first_of(whitespace, at);
    out.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    // After the last field `end` is npos, and a search from there finds nothing, which ends the
    // loop.
    at = text.find_first_not_of(whitespace, end);
  }
  return out;
}

// A decimal 64-bit integer with an optional sign, or the parser's message.
Result<int64_t> parseInt64(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) {
    return {0, NewError(base::Format("parsing %q: invalid syntax", text))};
  }
  // Accumulated as a magnitude so that the most negative value fits.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t magnitude = 0;
  // Overflow is only noted here, so that a bad character further on is still reported as invalid
  // syntax.
  bool overflow = false;
  for (char c : digits) {
    if (c < '0' || c > '9') {
      return {0, NewError(base::Format("parsing %q: invalid syntax", text))};
    }
    const auto digit = static_cast<uint64_t>(c - '0');
    // Tests magnitude * 10 + digit against the limit without overflowing. For a positive number at
    // 922337203685477580, digit 7 still fits, while digit 8 lowers the right side to
    // 922337203685477579 and overflows.
    if (magnitude > (limit - digit) / 10) overflow = true;
    if (!overflow) magnitude = magnitude * 10 + digit;
  }
  if (overflow) return {0, NewError(base::Format("parsing %q: value out of range", text))};
  // Negating while unsigned keeps a magnitude of 2^63 well defined; it converts to the lowest
  // int64_t.
  return {negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude), {}};
}

}  // namespace

Result<std::vector<Entry>> ParseManifest(std::string_view text) {
  std::vector<Entry> entries;
  int lineNumber = 0;
  while (true) {
    const size_t end = text.find('\n');
    const std::string_view line = trim(text.substr(0, end));
    ++lineNumber;
    if (!line.empty() && line[0] != '#') {
      const std::vector<std::string_view> row = fields(line);
      // A path containing whitespace would split into more fields and fail this count.
      if (row.size() != 4 || row[0].size() != 64) {
        return {
            {},
            Errorf("fontstore: manifest line %d: want SHA-256, size, store path and staged path",
                   lineNumber)};
      }
      Result<int64_t> size = parseInt64(row[1]);
      if (size.error) {
        // The parser's text is part of the message, not a cause.
        return {{}, Errorf("fontstore: manifest line %d: %v", lineNumber, size.error.Message())};
      }
      entries.push_back(
          Entry{std::string(row[0]), size.value, std::string(row[2]), std::string(row[3])});
    }
    // Must come before the removal below: npos + 1 wraps to 0, and the same line would be parsed
    // forever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {std::move(entries), {}};
}

const std::vector<Entry>& Manifest() {
  // The initialisation of a function-local static is the once-only guard.
  static const Result<std::vector<Entry>> manifest = ParseManifest(ManifestText());
  if (manifest.error) base::Panic(manifest.error.Message());
  return manifest.value;
}

}  // namespace orvane::fontstore
