/*
 * Turns automation text into a list of points ordered by time. The file reader loads everything
 * into memory and passes it to the parser, with the path as the name used in messages. The parser
 * takes one line at a time, cuts off the comment, splits the rest into words and checks each
 * field; the first bad line ends it with an error and no points.
 */
#include "automation_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "parse_number.h"

namespace orvane::host {
namespace {

// The whitespace-separated words of a line.
std::vector<std::string_view> words(std::string_view line) {
  // The words are views into the line, so they are valid only as long as the caller's text.
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Trailing blanks leave start at the end of the line, and no empty word is added.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

}  // namespace

Result<std::vector<AutomationPoint>> ParseAutomation(std::string_view text, std::string_view name) {
  std::vector<AutomationPoint> points;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // A final newline leaves nothing behind, so it doesn't count as a further line.
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    // Without a '#', find returns npos and the whole line is kept.
    line = line.substr(0, line.find('#'));
    const auto fields = words(line);
    if (fields.empty()) continue;
    const std::string where = base::Format("%s:%d", name, lineNumber);
    if (fields.size() != 3) {
      return {{},
              Errorf("%s: expected \"sampleOffset paramID normalizedValue\", got %d fields", where,
                     fields.size())};
    }
    AutomationPoint point;
    point.line = lineNumber;
    if (!ParseWhole(fields[0], point.sampleOffset) || point.sampleOffset < 0) {
      return {{},
              Errorf("%s: sample offset %q is not a whole number of 0 or more", where, fields[0])};
    }
    if (!ParseWhole(fields[1], point.id)) {
      return {{},
              Errorf("%s: parameter ID %q is not a whole number of 0 or more", where, fields[1])};
    }
    // NaN needs the isfinite test, because it is neither below 0 nor above 1.
    if (!ParseWhole(fields[2], point.value) || !std::isfinite(point.value) || point.value < 0 ||
        point.value > 1) {
      return {{}, Errorf("%s: value %q is not a number in [0, 1]", where, fields[2])};
    }
    points.push_back(point);
  }
  std::stable_sort(points.begin(), points.end(),
                   [](const AutomationPoint& a, const AutomationPoint& b) {
                     return a.sampleOffset < b.sampleOffset;
                   });
  return {std::move(points), {}};
}

Result<std::vector<AutomationPoint>> ReadAutomationFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {{}, Errorf("cannot read automation file %q", path)};
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) return {{}, Errorf("cannot read automation file %q", path)};
  // The temporary string lives until the call returns, and the points hold only numbers, so
  // nothing refers to it afterwards.
  return ParseAutomation(text.str(), path);
}

}  // namespace orvane::host
