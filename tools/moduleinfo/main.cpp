// Writes the bundle's moduleinfo.json from the product's class table, so hosts
// can list the classes without loading the library.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "ringmod/product.h"
#include "vst3/categories.h"
#include "vst3/factory.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: orvane_moduleinfo NAME VERSION OUT.json\n";
    return 2;
  }
  using namespace orvane;
  const ringmod::Product product = ringmod::RingModulatorProduct();
  std::string out;
  out += "{\n";
  out += "  \"Name\": " + json(argv[1]) + ",\n";
  out += "  \"Version\": " + json(argv[2]) + ",\n";
  out += "  \"Factory Info\": {\n";
  out += "    \"Vendor\": " + json(product.Factory.Vendor) + ",\n";
  out += "    \"URL\": " + json(product.Factory.URL) + ",\n";
  out += "    \"E-Mail\": " + json(product.Factory.Email) + ",\n";
  out += "    \"Flags\": {\n";
  out += "      \"Unicode\": true,\n";
  out += "      \"Classes Discardable\": false,\n";
  out += "      \"Component Non Discardable\": false\n";
  out += "    }\n";
  out += "  },\n";
  out += "  \"Classes\": [\n";
  for (size_t i = 0; i < product.Classes.size(); ++i) {
    const plugin::Info info = product.Classes[i]->GetInfo();
    out += "    {\n";
    out += "      \"CID\": " + json(plugin::UIDHex(info.UID())) + ",\n";
    out += "      \"Category\": " + json(vst3::kVstAudioEffectClass) + ",\n";
    out += "      \"Name\": " + json(info.Name) + ",\n";
    out += "      \"Vendor\": " + json(info.Vendor) + ",\n";
    out += "      \"Version\": " + json(info.Version) + ",\n";
    out += "      \"SDKVersion\": " + json(vst3::kVstVersionString) + ",\n";
    out += "      \"Sub Categories\": [" + json(info.Category) + "],\n";
    // One object is component and controller at once: not distributable.
    out += "      \"Class Flags\": 0,\n";
    out += "      \"Cardinality\": " + std::to_string(vst3::PClassInfo::kManyInstances) + ",\n";
    out += "      \"Snapshots\": []\n";
    out += i + 1 < product.Classes.size() ? "    },\n" : "    }\n";
  }
  out += "  ]\n}\n";
  std::ofstream file(argv[3], std::ios::binary);
  file << out;
  if (!file) {
    std::cerr << "orvane_moduleinfo: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
