// Reads a frequency typed by the user: a number in Hz, optionally followed by
// "Hz" or "hz", or a number followed by "kHz" or "khz" for kilohertz.
#pragma once

#include <string_view>

#include "base/error.h"

namespace orvane::param {

// The plain frequency in Hz. Blanks around the text and before the unit are
// allowed; the number is read as ParseFloat reads it, and its error is
// returned as is.
Result<double> FrequencyParser(std::string_view text);

}  // namespace orvane::param
