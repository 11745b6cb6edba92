// orvane-host: a small VST3 host for the command line.
//   orvane-host list BUNDLE           factory information and every class
//   orvane-host info BUNDLE [CLASS]   buses, parameters and programs of a class
//   orvane-host render BUNDLE ...     an audio file or a test signal through a class
//   orvane-host editor BUNDLE ...     shows a class's editor in a window of its own
//   orvane-host --help | --version, orvane-host COMMAND --help
// Mistakes in the arguments exit with code 2 and the usage; failures of the work itself with 1.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "base/version.h"
#include "editor_command.h"
#include "instance.h"
#include "module.h"
#include "render_command.h"
#include "vst3/factory.h"

namespace {

using orvane::base::Format;

// Each usage text ends in a newline, because fullUsage joins them without adding separators.
constexpr char kListUsage[] =
    "  list BUNDLE           show the factory information and every class: name, class ID,\n"
    "                        category, cardinality, sub-categories, vendor, version, SDK\n"
    "                        version and class flags\n";
constexpr char kInfoUsage[] =
    "  info BUNDLE [CLASS]   show the buses, parameters and programs of a class\n"
    "                        (CLASS: name, index or 32-hex class ID; default: the first)\n";
constexpr char kEditorUsage[] =
    "  editor BUNDLE [--class CLASS] [--scale F] [--screenshot FILE.png] [--after MS]\n"
    "                        show the class's editor until its window is closed; with\n"
    "                        --after, for MS milliseconds, then save a screenshot of the\n"
    "                        editor (--screenshot; after 300 ms by default) and exit\n";

struct Command {
  std::string_view name;
  const char* usage;
};
// The order here is the order in the full usage. A new entry also needs its own branch in main: a
// name found here but not tested there falls through to RenderMain.
const Command kCommands[] = {{"list", kListUsage},
                             {"info", kInfoUsage},
                             {"render", orvane::host::kRenderUsage},
                             {"editor", kEditorUsage}};

std::string fullUsage() {
  std::string text =
      "usage: orvane-host COMMAND ARGUMENTS...\n"
      "       orvane-host COMMAND --help      the usage of one command\n"
      "       orvane-host --help | --version\n"
      "BUNDLE is a .vst3 folder (or the .so inside it).\n";
  // Taking the texts from the table keeps the full usage and each command's own help the same.
  for (const Command& command : kCommands) text += command.usage;
  return text;
}

std::string commandUsage(const Command& command) {
  // The usage is appended after formatting, so a percent sign in it would not be read as a format
  // directive.
  return Format("usage: orvane-host %s ...\n", command.name) + command.usage;
}

// A mistake in the arguments: what is wrong, then the usage; exit code 2.
int usageError(const std::string& message, const std::string& usage) {
  // The message gets a newline here, while the usage brings its own.
  std::fprintf(stderr, "orvane-host: %s\n%s", message.c_str(), usage.c_str());
  return 2;
}

// The plain arguments of list and info: between `least` and `most` of them, no options.
bool takePositionals(const Command& command, const std::vector<std::string>& args, size_t least,
                     size_t most, int& exitCode) {
  // Options are looked for before the arguments are counted, so "info a b c -x" complains about
  // -x, not about c. A bundle whose name starts with a dash can be given as ./-name. exitCode is
  // written just when the result is false.
  for (const std::string& arg : args) {
    if (arg.starts_with("-")) {
      exitCode =
          usageError(Format("%s: unknown option %q", command.name, arg), commandUsage(command));
      return false;
    }
  }
  if (args.size() < least) {
    exitCode = usageError(Format("%s: no bundle given", command.name), commandUsage(command));
    return false;
  }
  if (args.size() > most) {
    // args[most] is the first argument too many: for "list a b", most is 1 and the message names
    // b. The size test above makes the index valid.
    exitCode = usageError(Format("%s: unexpected argument %q", command.name, args[most]),
                          commandUsage(command));
    return false;
  }
  return true;
}

// Returns the exit code so that callers can print the error and leave in one statement.
int fail(const orvane::Error& err) {
  std::fprintf(stderr, "orvane-host: %s\n", err.Message().c_str());
  return 1;
}

// Everything that can fail is fetched before any text is built, and the text is written in one go,
// so a failure leaves standard output empty.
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
    // Other cardinalities are shown as the bare number; just this one gets words.
    const bool many = info.cardinality == orvane::vst3::PClassInfo::kManyInstances;
    const std::string cardinality =
        Format("cardinality %d%s", info.cardinality, many ? " (many instances)" : "");
    out += Format("  [%d] %s  %q  category %q  %s\n", info.index, info.cid, info.name,
                  info.category, cardinality);
    // The second line needs the extended fields; without them it gives the reason instead of
    // printing empty values.
    if (info.extended) {
      out +=
          Format("      sub-categories %q  vendor %q  version %q  SDK %q  flags %d\n",
                 info.subCategories, info.vendor, info.version, info.sdkVersion, info.classFlags);
    } else {
      out += "      no extended class information (the factory lacks IPluginFactory2)\n";
    }
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}

// Joins the names of the set bits with "|" in table order: automation and bypass together give
// "kCanAutomate|kIsBypass". Bits outside the table add nothing, so "none" means that none of the
// listed bits is set.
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
    // The first name goes in bare and each later one after a bar, which avoids a bar at either
    // end.
    if (flags & bit) names += names.empty() ? name : std::string("|") + name;
  }
  return names.empty() ? "none" : names;
}

int info(const std::string& bundle, const std::string& selector) {
  auto [module, err] = orvane::host::Module::Load(bundle);
  if (err) return fail(err);
  // The instance is declared after the module, so it is destroyed first, while the module object
  // it was created from still exists.
  auto [instance, instanceErr] = orvane::host::Instance::Create(*module, selector);
  if (instanceErr) return fail(instanceErr);
  const auto& chosen = instance->Class();
  std::string out = Format("Class:   [%d] %s  %q\n", chosen.index, chosen.cid, chosen.name);
  out += "Buses:\n";
  for (const auto& bus : instance->Buses()) {
    const bool audio = bus.mediaType == orvane::vst3::kAudio;
    // A stereo main output could read "audio output 0", its quoted name, then "2 channels, Stereo,
    // main, active". Event buses leave the arrangement out. "active" reports the bus's default
    // flag, not a current state, as no bus is activated here.
    out += Format("  %s %s %d  %q  %d channels%s%s%s\n", audio ? "audio" : "event",
                  bus.direction == orvane::vst3::kInput ? "input" : "output", bus.index, bus.name,
                  bus.channelCount,
                  audio ? Format(", %s", orvane::host::ArrangementName(bus.arrangement)) : "",
                  bus.busType == orvane::vst3::kMain ? ", main" : ", aux",
                  (bus.flags & orvane::vst3::BusInfo::kDefaultActive) ? ", active" : "");
  }
  out += "Parameters:\n";
  for (const auto& parameter : instance->Parameters()) {
    // The default appears twice: as the normalized number and as the text the plug-in makes of it,
    // which is empty if it refused. The number in brackets is the parameter's ID, not its
    // position.
    out += Format("  [%d] %q  short %q  units %q  steps %d  default %v = %q  flags %s\n",
                  parameter.info.id, parameter.title, parameter.shortTitle, parameter.units,
                  parameter.info.stepCount, parameter.info.defaultNormalizedValue,
                  parameter.defaultText, flagNames(parameter.info.flags));
  }
  const auto lists = instance->Programs();
  // A plug-in without a unit interface and one with no program lists both end up here with an
  // empty vector and read "none".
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

// The checks run from general to specific: no arguments, the global options, an unknown option, an
// unknown command, then the command's own arguments.
int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  // Must come before all[0] is read, which needs at least one element.
  if (all.empty()) return usageError("no command given", fullUsage());
  const std::string& first = all[0];
  if (first == "--help" || first == "-h") {
    std::fputs(fullUsage().c_str(), stdout);
    return 0;
  }
  if (first == "--version") {
    std::printf("orvane-host %s\n", orvane::base::kVersion);
    return 0;
  }
  // Options belong after the command, so a leading word with a dash that is not one of those above
  // is a mistake.
  if (first.starts_with("-")) return usageError(Format("unknown option %q", first), fullUsage());
  const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [&](const Command& c) { return c.name == first; });
  if (found == std::end(kCommands)) {
    return usageError(Format("unknown command %q", first), fullUsage());
  }
  const Command& command = *found;
  // The command's name is dropped, so args[0] is the first argument after it.
  const std::vector<std::string> args(all.begin() + 1, all.end());
  // Looked for anywhere after the command and before other checks, so "list a b --help" prints the
  // help and exits with 0 despite the extra argument. Just the long form counts here: "list -h" is
  // reported as an unknown option.
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    std::fputs(commandUsage(command).c_str(), stdout);
    return 0;
  }

  int exitCode = 0;
  if (command.name == "list") {
    // list runs only if the arguments were accepted; otherwise exitCode already holds the code
    // from usageError.
    return takePositionals(command, args, 1, 1, exitCode) ? list(args[0]) : exitCode;
  }
  if (command.name == "info") {
    if (!takePositionals(command, args, 1, 2, exitCode)) return exitCode;
    // One or two arguments are certain here. With one, the empty selector makes Instance::Create
    // take the first class.
    return info(args[0], args.size() == 2 ? args[1] : "");
  }
  if (command.name == "editor") {
    // Parsing and running are separate steps because their failures differ: a parse error shows
    // the usage and exits with 2, a run error exits with 1.
    auto [editor, err] = orvane::host::ParseEditorCommand(args);
    if (err) return usageError("editor: " + err.Message(), commandUsage(command));
    if (orvane::Error runErr = orvane::host::RunEditorCommand(editor)) return fail(runErr);
    return 0;
  }
  // Render is the one command left at this point; it receives its arguments unchecked and its
  // result becomes the exit code.
  return orvane::host::RenderMain(args);
}
