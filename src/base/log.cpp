/*
 * Writes text to standard error, resuming after signals and partial writes; any other error
 * silently drops what remains.
 */
#include "base/log.h"

#include <unistd.h>

#include <cerrno>

namespace orvane::base {

void WriteStderr(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace orvane::base
