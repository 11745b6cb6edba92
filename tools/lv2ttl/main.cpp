// Writes the LV2 bundle's manifest.ttl and one data file per plug-in from the product's class
// table, so hosts list the plug-ins, their ports and presets without loading the library.
#include <fstream>
#include <iostream>
#include <string>

#include "lv2/bundle.h"
#include "ringmod/product.h"

namespace {

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file) std::cerr << "orvane_lv2ttl: cannot write " << path << "\n";
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: orvane_lv2ttl BUNDLE_DIR BINARY MINOR MICRO\n";
    return 2;
  }
  using namespace orvane;
  const ringmod::Product product = ringmod::RingModulatorProduct();
  const lv2::Bundle bundle =
      lv2::DescribeBundle(product.Factory.Vendor, product.Factory.URL, argv[2], std::stoi(argv[3]),
                          std::stoi(argv[4]), product.Classes);
  // The frequency is in Hz; the parameter itself carries no unit text.
  const lv2::UnitTable units = {{"frequency", "hz"}};
  const std::string dir = argv[1];
  if (!writeFile(dir + "/manifest.ttl", lv2::ManifestTurtle(bundle))) return 1;
  for (const lv2::BundlePlugin& plugin : bundle.plugins) {
    if (!writeFile(dir + "/" + plugin.slug + ".ttl", lv2::PluginTurtle(bundle, plugin, units))) {
      return 1;
    }
  }
  return 0;
}
