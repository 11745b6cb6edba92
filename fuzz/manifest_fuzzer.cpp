// Manifest text from outside: ParseManifest returns rows or an error with its line number, and
// never faults. Every row it returns has the shape the manifest demands.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fail.h"
#include "ui/fontstore/manifest.h"

namespace {

constexpr std::string_view kWhitespace = " \t\n\v\f\r";

bool isField(std::string_view field) {
  return !field.empty() && field.find_first_of(kWhitespace) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto [entries, err] = orvane::fontstore::ParseManifest(text);
  if (err) {
    if (!entries.empty()) orvane::fuzz::Fail("ParseManifest returned rows with its error");
    if (!err.Message().starts_with("fontstore: manifest line ")) {
      orvane::fuzz::Fail("ParseManifest failed without naming the line");
    }
    return 0;
  }
  for (const orvane::fontstore::Entry& entry : entries) {
    if (entry.SHA256.size() != 64 || !isField(entry.SHA256) || !isField(entry.Store) ||
        !isField(entry.Staged)) {
      orvane::fuzz::Fail("ParseManifest returned a malformed row");
    }
  }
  return 0;
}
