/*
 * Strips an optional unit and leaves the number to ParseFloat, scaling kilohertz to hertz.
 */
#include "runtime/param/frequency_parser.h"

#include "runtime/param/float_text.h"
#include "runtime/param/text.h"

namespace orvane::param {
namespace {

std::string_view trimSuffix(std::string_view text, std::string_view suffix) {
  if (text.ends_with(suffix)) text.remove_suffix(suffix.size());
  return text;
}

}  // namespace

Result<double> FrequencyParser(std::string_view text) {
  text = TrimSpace(text);
  // Must come before the Hz case, since "kHz" also ends in "Hz": "2kHz" would otherwise leave
  // "2k", which is no number. Here it gives 2000.
  if (text.size() >= 3 && (text.ends_with("kHz") || text.ends_with("khz"))) {
    text = TrimSpace(trimSuffix(trimSuffix(text, "kHz"), "khz"));
    Result<double> kilohertz = ParseFloat(text);
    if (kilohertz.error) return kilohertz;
    return {kilohertz.value * 1000, Error()};
  }
  text = TrimSpace(trimSuffix(trimSuffix(text, "Hz"), "hz"));
  return ParseFloat(text);
}

}  // namespace orvane::param
