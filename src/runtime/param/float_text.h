// Floating-point numbers as text, always in the C locale's notation (a point as
// the decimal separator), whatever locale the host process runs with.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace orvane::param {

// Reads the whole text as a floating-point number: decimal or hexadecimal
// notation, or a spelling of infinity or NaN, with an optional sign. Blanks
// around the number, any other trailing text and values beyond the double range
// fail with an error that wraps ErrInvalidNumber. Values too small for a double
// read as 0 or a subnormal without error.
Result<double> ParseFloat(std::string_view text);

// printf's "%.<decimals>f" (fixed point, rounded to nearest) in the C locale.
std::string FormatFixed(double value, int decimals);

// printf's "%.<precision>g" (at most `precision` significant digits, trailing
// zeros removed, exponent form only for exponents below -4 or from `precision`
// up) in the C locale.
std::string FormatGeneral(double value, int precision);

}  // namespace orvane::param
