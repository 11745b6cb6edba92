// The manifest of the collection's externally stored font files. Each row names one file by
// its digest, size, path in the font store directory and staged path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace orvane::fontstore {

struct Entry {
  std::string SHA256;  // 64 hex characters
  int64_t Size = 0;    // bytes
  std::string Store;   // relative to the font store directory
  std::string Staged;  // where the build stages the file
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Parses manifest text: one row per line of four whitespace-separated fields; blank lines and
// lines starting with "#" are skipped but counted in the line numbers of errors. The first
// malformed row stops the parse.
Result<std::vector<Entry>> ParseManifest(std::string_view text);

// The embedded manifest, parsed once per process on first use; a parse error is a fault.
const std::vector<Entry>& Manifest();

}  // namespace orvane::fontstore
