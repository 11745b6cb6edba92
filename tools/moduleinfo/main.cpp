// Writes the bundle's moduleinfo.json, so hosts can list the classes without loading the library.
// It registers the product as the module does and writes the class descriptions the factory
// hands out (getClassInfo2), so both always say the same.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "base/version.h"
#include "bridge/class_info.h"
#include "ringmod/product.h"
#include "vst3/factory.h"

namespace {

// Returns the text as a quoted JSON string. Bytes from 0x80 up pass through unchanged, so UTF-8
// text stays intact.
std::string json(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Takes the fixed-size character fields of the class info. The length is bounded by N, so a field
// filled to its last byte without a terminator is not read past its end.
template <size_t N>
std::string json(const char (&field)[N]) {
  return json(std::string_view(field, strnlen(field, N)));
}

// "Fx|Modulation" -> ["Fx", "Modulation"]; nothing for an empty text.
std::string jsonList(std::string_view joined) {
  std::string out = "[";
  // Each pass takes the text up to the next bar, or to the end when none is left. For
  // "Fx|Modulation" the pieces start at 0 and 3. Two adjacent bars give an empty element, while a
  // trailing bar adds nothing.
  for (size_t start = 0; start < joined.size();) {
    size_t bar = joined.find('|', start);
    if (bar == std::string_view::npos) bar = joined.size();
    // Anything beyond the opening bracket means an element was already written.
    if (out.size() > 1) out += ", ";
    out += json(joined.substr(start, bar - start));
    start = bar + 1;
  }
  return out + "]";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orvane_moduleinfo NAME OUT.json\n";
    return 2;
  }
  using namespace orvane;
  // Must run before the factory info and class list are fetched, since both come from the plugin
  // registry and not from the product object. Failure exits with 1, wrong usage with 2, and
  // neither touches the output file.
  if (Error err = ringmod::RingModulatorProduct().Register()) {
    std::cerr << "orvane_moduleinfo: " << err.Message() << "\n";
    return 1;
  }
  const plugin::FactoryInfo& factory = plugin::CurrentFactoryInfo();
  const plugin::ClassList& classes = *plugin::Classes();
  std::string out;
  out += "{\n";
  out += "  \"Name\": " + json(std::string_view(argv[1])) + ",\n";
  out += "  \"Version\": " + json(std::string_view(base::kVersion)) + ",\n";
  out += "  \"Factory Info\": {\n";
  out += "    \"Vendor\": " + json(factory.Vendor) + ",\n";
  out += "    \"URL\": " + json(factory.URL) + ",\n";
  out += "    \"E-Mail\": " + json(factory.Email) + ",\n";
  out += "    \"Flags\": {\n";
  // The flags are fixed text here, not read from the factory.
  out += "      \"Unicode\": true,\n";
  out += "      \"Classes Discardable\": false,\n";
  out += "      \"Component Non Discardable\": false\n";
  out += "    }\n";
  out += "  },\n";
  out += "  \"Classes\": [\n";
  for (size_t i = 0; i < classes.size(); ++i) {
    vst3::PClassInfo2 info;
    // Zeroed first, so a field the fill leaves alone prints as an empty string or 0 and not as
    // leftover stack bytes.
    std::memset(&info, 0, sizeof info);
    bridge::fillClassInfo2(classes[i], info);
    out += "    {\n";
    // The id is taken from the registered class as hex text; the other values come from the filled
    // info.
    out += "      \"CID\": " + json(std::string_view(plugin::UIDHex(classes[i].cid))) + ",\n";
    out += "      \"Category\": " + json(info.category) + ",\n";
    out += "      \"Name\": " + json(info.name) + ",\n";
    out += "      \"Vendor\": " + json(info.vendor) + ",\n";
    out += "      \"Version\": " + json(info.version) + ",\n";
    out += "      \"SDKVersion\": " + json(info.sdkVersion) + ",\n";
    out += "      \"Sub Categories\": " +
           jsonList(std::string_view(info.subCategories,
                                     strnlen(info.subCategories, sizeof info.subCategories))) +
           ",\n";
    out += "      \"Class Flags\": " + std::to_string(info.classFlags) + ",\n";
    out += "      \"Cardinality\": " + std::to_string(info.cardinality) + ",\n";
    out += "      \"Snapshots\": []\n";
    // JSON allows no comma after the last element, so the final class closes without one.
    out += i + 1 < classes.size() ? "    },\n" : "    }\n";
  }
  out += "  ]\n}\n";
  std::ofstream file(argv[2], std::ios::binary);
  file << out;
  // A failed open ends here as well: it sets the stream's fail state, and the insertion then
  // writes nothing.
  if (!file) {
    std::cerr << "orvane_moduleinfo: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
