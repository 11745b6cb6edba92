/*
 * Builds message text from a pattern and typed arguments without consulting the locale. FormatList
 * walks the pattern once, takes one argument per verb and appends it through appendValue, which
 * sends numbers, texts and errors to their own writers. Quote and FormatFloat also stand alone as
 * public functions. A mismatch between pattern and arguments becomes visible text in the result
 * instead of a failure.
 */
#include "base/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/error.h"

namespace orvane::base {
namespace {

void appendInteger(std::string& out, const FormatArg& arg) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion cannot
  // run out of room and its error code needs no check.
  char buffer[32];
  std::to_chars_result result{};
  if (arg.kind() == FormatArg::Kind::kSigned) {
    result = std::to_chars(buffer, buffer + sizeof buffer, arg.signedValue());
  } else {
    result = std::to_chars(buffer, buffer + sizeof buffer, arg.unsignedValue());
  }
  out.append(buffer, result.ptr);
}

// The argument's default form (%v, and %s/%d for arguments of another kind).
void appendValue(std::string& out, const FormatArg& arg) {
  switch (arg.kind()) {
    case FormatArg::Kind::kSigned:
    case FormatArg::Kind::kUnsigned:
      appendInteger(out, arg);
      return;
    case FormatArg::Kind::kFloat:
      out += FormatFloat(arg.floatValue());
      return;
    case FormatArg::Kind::kText:
      out += arg.text();
      return;
    case FormatArg::Kind::kError:
      // The pointer refers to an Error that may itself be a success value, which has an empty
      // message; "<nil>" keeps it visible in the text.
      if (*arg.error()) {
        out += arg.error()->Message();
      } else {
        out += "<nil>";
      }
      return;
  }
}

// Length of the valid UTF-8 sequence at the start of `text`, or 0.
size_t utf8SequenceLength(std::string_view text) {
  // Reads the first byte unconditionally, so the text must not be empty.
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 0;
  uint32_t minimum = 0;
  uint32_t code = 0;
  // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII
  // characters.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code = (code << 6) | (next & 0x3F);
  }
  // Rejects overlong forms such as E0 80 80, values past the Unicode range such as F4 90 80 80,
  // and UTF-16 surrogates, none of which the lead byte alone rules out.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string Quote(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // A valid sequence is copied whole. An invalid one falls through to the switch, which escapes
    // just this byte, and scanning resumes at the next one.
    if (byte >= 0x80) {
      const size_t length = utf8SequenceLength(text.substr(i));
      if (length > 0) {
        out.append(text.substr(i, length));
        i += length;
        continue;
      }
    }
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      default:
        // Covers control characters without a short escape, DEL, and bytes that failed the UTF-8
        // check: 0x1B becomes \x1b and a stray 0xFF becomes \xff.
        if (byte < 0x20 || byte >= 0x7F) {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0x0F];
        } else {
          out += static_cast<char>(byte);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

std::string FormatFloat(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  // Shortest round-trip digits in scientific form: "-d.ddde+XX".
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view scientific(buffer, result.ptr - buffer);
  const size_t e = scientific.find('e');
  std::string_view mantissa = scientific.substr(0, e);
  int exponent = 0;
  // from_chars does not accept a leading plus sign, so it is skipped; a minus sign is left for it
  // to parse.
  std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'),
                  scientific.data() + scientific.size(), exponent);
  std::string out;
  if (!mantissa.empty() && mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  std::string digits;
  // Keeps only the digits, so 1.25e-03 leaves "125" with exponent -3; the branches below place the
  // point again.
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  if (value == 0) exponent = 0;
  if (exponent < -4 || exponent >= 21) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out.append(digits, 1);
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += tail;
  } else if (exponent < 0) {
    out += "0.";
    // With digits "125" and exponent -3 this adds two zeros, giving 0.00125.
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
    out += digits;
    // All digits lie before the point, so zeros fill up to the units place: 1500 has digits "15"
    // and exponent 3, hence 4 - 2 = 2 zeros.
    out.append(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
  } else {
    // The point falls inside the digits: 12.5 has digits "125" and exponent 1, so two go before it
    // and the rest after.
    out.append(digits, 0, static_cast<size_t>(exponent) + 1);
    out += '.';
    out.append(digits, static_cast<size_t>(exponent) + 1);
  }
  return out;
}

std::string FormatList(std::string_view pattern, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  auto next = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A percent sign at the very end has no verb to read and is copied as it stands.
    if (c != '%' || i + 1 == pattern.size()) {
      out += c;
      continue;
    }
    const char verb = pattern[++i];
    if (verb == '%') {
      out += '%';
      continue;
    }
    if (next == args.end()) {
      out += "%!";
      out += verb;
      out += "(MISSING)";
      continue;
    }
    // An unknown verb uses up its argument too, so later verbs stay aligned: %x with 5 prints
    // "%!x(5)".
    const FormatArg& arg = *next++;
    switch (verb) {
      case 'q':
        if (arg.kind() == FormatArg::Kind::kText) {
          out += Quote(arg.text());
        } else {
          std::string plain;
          appendValue(plain, arg);
          out += Quote(plain);
        }
        break;
      case 'd':
      case 's':
      case 'v':
      case 'w':
        appendValue(out, arg);
        break;
      default:
        out += "%!";
        out += verb;
        out += '(';
        appendValue(out, arg);
        out += ')';
    }
  }
  // Leftover arguments are listed at the end: the pattern "a" with 1 and 2 gives "a%!(EXTRA 1 2)".
  if (next != args.end()) {
    out += "%!(EXTRA";
    for (; next != args.end(); ++next) {
      out += ' ';
      appendValue(out, *next);
    }
    out += ')';
  }
  return out;
}

}  // namespace orvane::base
