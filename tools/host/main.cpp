// orvane-host: a small VST3 host for the command line.
//   orvane-host list BUNDLE           factory information and every class
//   orvane-host info BUNDLE [CLASS]   buses, parameters and programs of a class
//   orvane-host render BUNDLE ...     an audio file or a test signal through a class
//   orvane-host editor BUNDLE ...     shows a class's editor in a window of its own
#include <cstdio>
#include <string>
#include <string_view>

#include "base/format.h"
#include "editor_command.h"
#include "instance.h"
#include "module.h"
#include "render_command.h"
#include "vst3/factory.h"

namespace {

using orvane::base::Format;

int usage() {
  std::fputs(
      "usage: orvane-host COMMAND ...\n"
      "  list BUNDLE           show the factory information and every class\n"
      "  info BUNDLE [CLASS]   show the buses, parameters and programs of a class\n"
      "                        (CLASS: name, index or 32-hex class ID; default: the first)\n"
      "  editor BUNDLE [--class CLASS] [--scale F] [--screenshot FILE.png] [--after MS]\n"
      "                        show the class's editor until its window is closed; with\n"
      "                        --after, for MS milliseconds, then save a screenshot of the\n"
      "                        editor (--screenshot; after 300 ms by default) and exit\n",
      stderr);
  std::fputs(orvane::host::kRenderUsage, stderr);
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

std::string flagNames(int32_t flags) {
  using orvane::vst3::ParameterInfo;
  std::string names;
  const std::pair<int32_t, const char*> known[] = {
      {ParameterInfo::kCanAutomate, "kCanAutomate"},
      {ParameterInfo::kIsReadOnly, "kIsReadOnly"},
      {ParameterInfo::kIsWrapAround, "kIsWrapAround"},
      {ParameterInfo::kIsList, "kIsList"},
      {ParameterInfo::kIsHidden, "kIsHidden"},
      {ParameterInfo::kIsProgramChange, "kIsProgramChange"},
      {ParameterInfo::kIsBypass, "kIsBypass"}};
  for (const auto& [bit, name] : known) {
    if (flags & bit) names += names.empty() ? name : std::string("|") + name;
  }
  return names.empty() ? "none" : names;
}

int info(const std::string& bundle, const std::string& selector) {
  auto [module, err] = orvane::host::Module::Load(bundle);
  if (err) return fail(err);
  auto [instance, instanceErr] = orvane::host::Instance::Create(*module, selector);
  if (instanceErr) return fail(instanceErr);
  const auto& chosen = instance->Class();
  std::string out = Format("Class:   [%d] %s  %q\n", chosen.index, chosen.cid, chosen.name);
  out += "Buses:\n";
  for (const auto& bus : instance->Buses()) {
    const bool audio = bus.mediaType == orvane::vst3::kAudio;
    out += Format("  %s %s %d  %q  %d channels%s%s%s\n", audio ? "audio" : "event",
                  bus.direction == orvane::vst3::kInput ? "input" : "output", bus.index, bus.name,
                  bus.channelCount,
                  audio ? Format(", %s", orvane::host::ArrangementName(bus.arrangement)) : "",
                  bus.busType == orvane::vst3::kMain ? ", main" : ", aux",
                  (bus.flags & orvane::vst3::BusInfo::kDefaultActive) ? ", active" : "");
  }
  out += "Parameters:\n";
  for (const auto& parameter : instance->Parameters()) {
    out += Format("  [%d] %q  short %q  units %q  steps %d  default %v = %q  flags %s\n",
                  parameter.info.id, parameter.title, parameter.shortTitle, parameter.units,
                  parameter.info.stepCount, parameter.info.defaultNormalizedValue,
                  parameter.defaultText, flagNames(parameter.info.flags));
  }
  const auto lists = instance->Programs();
  out += lists.empty() ? "Programs: none\n" : "Programs:\n";
  for (const auto& list : lists) {
    out += Format("  list %d %q:", list.id, list.name);
    for (size_t i = 0; i < list.programs.size(); ++i) {
      out += Format(" [%d] %q", i, list.programs[i]);
    }
    out += "\n";
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string_view command = argv[1];
  if (command == "list" && argc == 3) return list(argv[2]);
  if (command == "info" && (argc == 3 || argc == 4)) return info(argv[2], argc == 4 ? argv[3] : "");
  if (command == "editor" && argc >= 3) {
    auto [editor, err] = orvane::host::ParseEditorCommand({argv + 2, argv + argc});
    if (err) {
      std::fprintf(stderr, "orvane-host: editor: %s\n", err.Message().c_str());
      return usage();
    }
    if (orvane::Error runErr = orvane::host::RunEditorCommand(editor)) return fail(runErr);
    return 0;
  }
  if (command == "render") return orvane::host::RenderMain({argv + 2, argv + argc});
  return usage();
}
