// The render command's automation file: one point per line, "sampleOffset paramID
// normalizedValue", counted from the first frame of the render; '#' starts a comment, blank lines
// are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "vst3/types.h"

namespace orvane::host {

struct AutomationPoint {
  int64_t sampleOffset = 0;
  vst3::ParamID id = 0;
  double value = 0;  // normalised, 0 to 1
  int line = 0;      // where it was written, for messages
};

// The points of `text` sorted by sample offset; points at the same offset keep their order.
// Errors name `name` and the line: "auto.txt:3: value 1.5 is not in [0, 1]".
Result<std::vector<AutomationPoint>> ParseAutomation(std::string_view text, std::string_view name);
// The same for the file at `path`.
Result<std::vector<AutomationPoint>> ReadAutomationFile(const std::string& path);

}  // namespace orvane::host
