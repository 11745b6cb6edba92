/*
 * Builds the module's URIs by appending fixed paths and slugs to the vendor URL, so the same
 * inputs give the same identity.
 */
#include "lv2/uris.h"

namespace orvane::lv2 {
namespace {

std::string base(std::string_view vendorURL) {
  if (!vendorURL.empty() && vendorURL.back() == '/') vendorURL.remove_suffix(1);
  return std::string(vendorURL) + "/lv2/";
}

}  // namespace

// Without a dot the whole ID is the slug.
std::string ClassSlug(std::string_view classID) {
  const size_t dot = classID.rfind('.');
  return std::string(dot == std::string_view::npos ? classID : classID.substr(dot + 1));
}

std::string PluginURI(std::string_view vendorURL, std::string_view classID) {
  return base(vendorURL) + ClassSlug(classID);
}

std::string EditorURI(std::string_view vendorURL) { return base(vendorURL) + "ui"; }

std::string StateKeyURI(std::string_view vendorURL) { return base(vendorURL) + "state"; }

std::string PresetURI(std::string_view pluginURI, std::string_view programName) {
  std::string slug;
  bool gap = false;
  for (char c : programName) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    } else if (!letter) {
      gap = true;
      continue;
    }
    // A dash is written only when a kept character follows an earlier one, so "(Pad) #2!" gives
    // "pad-2" without dashes at either end.
    if (gap && !slug.empty()) slug += '-';
    gap = false;
    slug += c;
  }
  return std::string(pluginURI) + "/preset/" + slug;
}

}  // namespace orvane::lv2
