// What a host reads of the bundle before it loads the library: the manifest and one data file
// per plug-in, described from the registered classes and written as Turtle.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "lv2/port_layout.h"
#include "runtime/plugin/plugin.h"

namespace orvane::lv2 {

struct Preset {
  std::string uri;
  std::string name;
  std::vector<std::pair<std::string, double>> values;  // port symbol, plain value
};

struct BundlePlugin {
  std::string uri;
  std::string slug;  // the data file is "<slug>.ttl"
  std::string name;
  PortLayout ports;
  std::vector<Preset> presets;
};

struct Bundle {
  std::string vendorName;
  std::string vendorURL;
  std::string binary;  // the library's file name inside the bundle
  int minorVersion = 0;
  int microVersion = 0;
  std::vector<BundlePlugin> plugins;
};

// One plug-in per class, in class order, with its factory programs as presets: each program is
// applied to a fresh processor and the control ports' plain values read back.
Bundle DescribeBundle(std::string vendorName, std::string vendorURL, std::string binary,
                      int minorVersion, int microVersion,
                      std::span<const std::shared_ptr<const plugin::Plugin>> classes);

// Unit names of the units vocabulary ("hz", "db", ...) by control port symbol; a port without
// one has no unit.
using UnitTable = std::vector<std::pair<std::string, std::string>>;

std::string ManifestTurtle(const Bundle& bundle);
std::string PluginTurtle(const Bundle& bundle, const BundlePlugin& plugin, const UnitTable& units);

}  // namespace orvane::lv2
