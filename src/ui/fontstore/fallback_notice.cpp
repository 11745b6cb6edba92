#include "ui/fontstore/fallback_notice.h"

#include <mutex>
#include <set>
#include <string>

#include "base/format.h"
#include "ui/fontstore/std_log.h"

namespace orvane::fontstore {
namespace {

// The build tag that would select the font files of the manifest instead of the fallback.
constexpr std::string_view fontsTag = "orvane_fonts";

// The products whose notice was logged. Never destroyed, so that a late call during process
// exit still finds it.
struct warnedSet {
  std::mutex mutex;
  std::set<std::string, std::less<>> products;
};

warnedSet& warned() {
  static auto* set = new warnedSet();
  return *set;
}

}  // namespace

void Fallback(std::string_view product) {
  warnedSet& set = warned();
  {
    std::lock_guard lock(set.mutex);
    if (!set.products.emplace(product).second) return;
  }
  LogLine(base::Format(
      "%s: built without the %s tag; captions use the Liberation Sans fallback (see FONTS.md)",
      product, fontsTag));
}

}  // namespace orvane::fontstore
