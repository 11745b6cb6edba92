#include "ui/fontstore/std_log.h"

#include <ctime>
#include <string>

#include "base/log.h"

namespace orvane::fontstore {

void LogLine(std::string_view message) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char prefix[32];
  const size_t length = std::strftime(prefix, sizeof prefix, "%Y/%m/%d %H:%M:%S ", &local);
  std::string line(prefix, length);
  line += message;
  if (line.back() != '\n') line += '\n';
  // One write, so that lines of several threads never interleave.
  base::WriteStderr(line);
}

}  // namespace orvane::fontstore
