/*
 * Converts text between UTF-8 and UTF-16 in both directions, replacing malformed input with U+FFFD
 * instead of failing. Towards the host, text is decoded into a local array first, and only then is
 * it decided where to cut so that a terminator fits and no pair is split. Towards the runtime, the
 * field is measured up to its zero unit and surrogate pairs are joined before encoding.
 */
#include "bridge/utf16.h"

namespace orvane::bridge {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr size_t kFieldUnits = 128;

// Decodes the UTF-8 sequence at `text[i]`, advancing `i`; a byte that does not
// start a valid sequence yields U+FFFD and advances by one.
char32_t decodeUTF8(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  size_t length = 0;
  char32_t code = 0;
  char32_t minimum = 0;
  // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so these leads
  // fall through to the replacement.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // Tested before the continuation bytes are read, so a sequence cut off at the end of the text is
  // not read past it.
  if (i + length > text.size()) {
    ++i;
    return kReplacement;
  }
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    // Only the lead is skipped, so the bytes after it are decoded afresh: E2 41 42 gives U+FFFD,
    // then A and B.
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // Encoded surrogates are not valid UTF-8 either.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return code;
}

// Expects a code of at most 0x10FFFF. U+20AC takes the three-byte branch and becomes E2 82 AC.
void appendUTF8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void putUTF16(vst3::char16* field, size_t units, std::string_view text) {
  if (field == nullptr || units == 0) return;
  // One more than the field holds: enough to see whether the last kept unit splits a pair.
  char16_t decoded[kFieldUnits + 1];
  const size_t limit = units < kFieldUnits ? units : kFieldUnits;
  size_t count = 0;
  // A pair adds two units, so count can end at limit + 1, at most 129, which still fits decoded.
  for (size_t i = 0; i < text.size() && count < limit;) {
    char32_t code = decodeUTF8(text, i);
    if (code >= 0xD800 && code <= 0xDFFF) code = kReplacement;
    if (code > 0xFFFF) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      code -= 0x10000;
      decoded[count++] = static_cast<char16_t>(0xD800 + (code >> 10));
      decoded[count++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      decoded[count++] = static_cast<char16_t>(code);
    }
  }
  size_t kept = count < limit - 1 ? count : limit - 1;
  // Never keep the first half of a pair without its second half.
  if (kept > 0 && kept == limit - 1 && kept < count && isHighSurrogate(decoded[kept - 1])) --kept;
  for (size_t k = 0; k < kept; ++k) field[k] = decoded[k];
  field[kept] = 0;
}

void putUTF16(vst3::char16* field, std::string_view text) { putUTF16(field, kFieldUnits, text); }

std::string takeUTF16(const vst3::char16* field) {
  std::string out;
  if (field == nullptr) return out;
  size_t length = 0;
  while (length < kFieldUnits && field[length] != 0) ++length;
  for (size_t i = 0; i < length; ++i) {
    const char16_t unit = field[i];
    // The bound on i + 1 keeps the look-ahead inside the field, so a high half in the last unit
    // counts as unpaired.
    if (isHighSurrogate(unit) && i + 1 < length && isLowSurrogate(field[i + 1])) {
      appendUTF8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (field[i + 1] - 0xDC00));
      ++i;
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      appendUTF8(out, kReplacement);
    } else {
      appendUTF8(out, unit);
    }
  }
  return out;
}

}  // namespace orvane::bridge
