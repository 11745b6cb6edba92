#include "runtime/param/float_text.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>

#include "base/fault.h"
#include "runtime/param/errors.h"

namespace orvane::param {
namespace {

// The C locale as a locale object, made once; strtod_l reads numbers in it
// whatever setlocale() the host has chosen for the process.
// It is freed when the module is unloaded.
locale_t cLocale() {
  struct CLocale {
    locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ~CLocale() {
      if (locale != static_cast<locale_t>(nullptr)) freelocale(locale);
    }
  };
  static const CLocale made;
  if (made.locale == static_cast<locale_t>(nullptr))
    base::Panic("param: cannot create the C locale");
  return made.locale;
}

bool isCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Room for any finite double in fixed notation (309 integer digits) plus the
// sign, the point and `digits` fraction or significant digits.
std::string toChars(double value, std::chars_format format, int digits) {
  std::string out(static_cast<size_t>(330 + digits), '\0');
  const auto result = std::to_chars(out.data(), out.data() + out.size(), value, format, digits);
  out.resize(static_cast<size_t>(result.ptr - out.data()));
  return out;
}

}  // namespace

Result<double> ParseFloat(std::string_view text) {
  if (text.empty() || isCSpace(text.front())) {
    return {0, Errorf("%q: %w", text, ErrInvalidNumber)};
  }
  // strtod_l needs a terminated string; an embedded NUL ends the number early
  // and so counts as trailing text.
  const std::string terminated(text);
  char* end = nullptr;
  const int savedErrno = errno;
  errno = 0;
  const double value = strtod_l(terminated.c_str(), &end, cLocale());
  const bool outOfRange = errno == ERANGE && std::isinf(value);
  errno = savedErrno;
  if (end != terminated.c_str() + terminated.size()) {
    return {0, Errorf("%q: %w", text, ErrInvalidNumber)};
  }
  if (outOfRange) {
    return {0, Errorf("%q: out of the double range: %w", text, ErrInvalidNumber)};
  }
  return {value, Error()};
}

std::string FormatFixed(double value, int decimals) {
  return toChars(value, std::chars_format::fixed, std::max(decimals, 0));
}

std::string FormatGeneral(double value, int precision) {
  return toChars(value, std::chars_format::general, std::max(precision, 0));
}

}  // namespace orvane::param
