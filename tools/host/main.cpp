// orvane-host: a small VST3 host for the command line.
//   orvane-host list BUNDLE     factory information and every class
#include <cstdio>
#include <string>
#include <string_view>

#include "base/format.h"
#include "module.h"
#include "vst3/factory.h"

namespace {

using orvane::base::Format;

int usage() {
  std::fputs(
      "usage: orvane-host COMMAND ...\n"
      "  list BUNDLE    show the factory information and every class\n",
      stderr);
  return 2;
}

int fail(const orvane::Error& err) {
  std::fprintf(stderr, "orvane-host: %s\n", err.Message().c_str());
  return 1;
}

int list(const std::string& bundle) {
  auto [module, err] = orvane::host::Module::Load(bundle);
  if (err) return fail(err);
  auto [factory, factoryErr] = module->Factory();
  if (factoryErr) return fail(factoryErr);
  auto [classes, classesErr] = module->Classes();
  if (classesErr) return fail(classesErr);

  std::string out = Format("Module:  %s\n", module->path());
  out += Format("Vendor:  %s\nURL:     %s\nE-mail:  %s\nFlags:   %d%s\n", factory.vendor,
                factory.url, factory.email, factory.flags,
                (factory.flags & orvane::vst3::PFactoryInfo::kUnicode) ? " (Unicode)" : "");
  out += Format("Classes: %d\n", classes.size());
  for (const auto& info : classes) {
    const bool many = info.cardinality == orvane::vst3::PClassInfo::kManyInstances;
    const std::string cardinality =
        Format("cardinality %d%s", info.cardinality, many ? " (many instances)" : "");
    out += Format("  [%d] %s  %q  category %q  %s\n", info.index, info.cid, info.name,
                  info.category, cardinality);
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string_view command = argv[1];
  if (command == "list" && argc == 3) return list(argv[2]);
  return usage();
}
