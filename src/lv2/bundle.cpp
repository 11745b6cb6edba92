/*
 * Turns the registered classes into a plain description of the bundle and writes that description
 * as Turtle text. DescribeBundle does the work that needs live processors: it reads ports and the
 * values behind each factory program. ManifestTurtle and PluginTurtle then only join strings, so
 * they can run on the finished Bundle alone. The two texts refer to each other by plug-in, preset
 * and editor URI and by the "<slug>.ttl" name, so these must be formed alike in both.
 */
#include "lv2/bundle.h"

#include <cstdio>

#include "lv2/uris.h"
#include "runtime/param/registry.h"
#include "runtime/plugin/factory_programs.h"

namespace orvane::lv2 {
namespace {

// A Turtle string literal.
std::string quoted(std::string_view text) {
  // Quotes and backslashes get a backslash in front, and a line break becomes the two characters
  // \n, because a Turtle string in single double-quotes cannot span lines. For example, a"b is
  // written as "a\"b".
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// A decimal that reads back as the same double, never in exponent form (Turtle decimals have
// none) and independent of the process locale.
std::string decimal(double value) {
  // Nine digits are printed after the point and trailing zeros then trimmed: 0.5 prints as
  // 0.500000000 and ends as 0.5.
  char text[64];
  std::snprintf(text, sizeof text, "%.9f", value);
  std::string out = text;
  for (char& c : out) {
    // snprintf takes its decimal separator from the process locale, and a comma would end the
    // number in Turtle.
    if (c == ',') c = '.';
  }
  while (out.back() == '0') out.pop_back();
  // Turtle needs a digit after the point: 20 is trimmed to "20." and becomes "20.0".
  if (out.back() == '.') out += '0';
  return out;
}

// Both documents start with this block, so a prefix used by either writer must be declared here.
const char* prefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
    "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n\n";

// The text is inserted as it stands, so it must already be a valid IRI. Plain file names work too,
// as references relative to the document.
std::string iri(std::string_view uri) { return "<" + std::string(uri) + ">"; }

}  // namespace

Bundle DescribeBundle(std::string vendorName, std::string vendorURL, std::string binary,
                      int minorVersion, int microVersion,
                      std::span<const std::shared_ptr<const plugin::Plugin>> classes) {
  // The strings are moved into the bundle, so the code below must read bundle.vendorURL and not
  // the emptied parameter.
  Bundle bundle{.vendorName = std::move(vendorName),
                .vendorURL = std::move(vendorURL),
                .binary = std::move(binary),
                .minorVersion = minorVersion,
                .microVersion = microVersion,
                .plugins = {}};
  for (const std::shared_ptr<const plugin::Plugin>& plugin : classes) {
    const plugin::Info info = plugin->GetInfo();
    // Each class gets a processor of its own, because applying programs changes its parameters; it
    // is dropped at the end of the pass.
    std::unique_ptr<plugin::Processor> processor = plugin->CreateProcessor();
    BundlePlugin described{.uri = PluginURI(bundle.vendorURL, info.ID),
                           .slug = ClassSlug(info.ID),
                           .name = info.Name,
                           .ports = DescribePorts(*processor),
                           .presets = {}};
    // Factory programs are an optional interface: a processor without it, or without a registry,
    // is described with no presets.
    auto* programs = dynamic_cast<plugin::FactoryProgramProvider*>(processor.get());
    const std::shared_ptr<param::Registry> registry = processor->GetParameters();
    if (programs != nullptr && registry) {
      const plugin::FactoryProgramList list = programs->FactoryPrograms();
      for (size_t index = 0; index < list.Names.size(); ++index) {
        // One processor takes the programs in turn, so the values must be read back before the
        // next program is applied.
        programs->ApplyFactoryProgram(static_cast<int32_t>(index));
        Preset preset{.uri = PresetURI(described.uri, list.Names[index]),
                      .name = list.Names[index],
                      .values = {}};
        for (const ControlPort& port : described.ports.controls) {
          // A port whose parameter is not in the registry is left out of the preset. If that
          // leaves no values, both writers skip the preset.
          if (const param::Parameter* parameter = registry->Get(port.parameterID)) {
            preset.values.emplace_back(port.symbol, parameter->GetPlain());
          }
        }
        described.presets.push_back(std::move(preset));
      }
    }
    bundle.plugins.push_back(std::move(described));
  }
  return bundle;
}

std::string ManifestTurtle(const Bundle& bundle) {
  std::string out = prefixes;
  for (const BundlePlugin& plugin : bundle.plugins) {
    const std::string file = iri(plugin.slug + ".ttl");
    out += iri(plugin.uri) + "\n    a lv2:Plugin ;\n    lv2:binary " + iri(bundle.binary) +
           " ;\n    rdfs:seeAlso " + file + " .\n\n";
    for (const Preset& preset : plugin.presets) {
      // PluginTurtle skips the same presets; the two tests must agree, or the manifest would
      // announce a preset that the data file does not describe.
      if (preset.values.empty()) continue;
      out += iri(preset.uri) + "\n    a pset:Preset ;\n    lv2:appliesTo " + iri(plugin.uri) +
             " ;\n    rdfs:seeAlso " + file + " .\n\n";
    }
  }
  // One editor entry serves all plug-ins. Its required features match the editor's code, which
  // cannot open without a parent window and runs its timers from the idle call.
  if (!bundle.plugins.empty()) {
    out += iri(EditorURI(bundle.vendorURL)) + "\n    a ui:X11UI ;\n    ui:binary " +
           iri(bundle.binary) +
           // The editor keeps its picture's size (scaled by the host's factor): hosts should not
           // let users resize it.
           " ;\n    lv2:optionalFeature ui:resize , ui:touch , opts:options , ui:noUserResize ;\n" +
           "    lv2:requiredFeature ui:idleInterface , ui:parent ;\n" +
           "    lv2:extensionData ui:idleInterface .\n";
  }
  return out;
}

std::string PluginTurtle(const Bundle& bundle, const BundlePlugin& plugin, const UnitTable& units) {
  std::string out = prefixes;
  // From here to the closing " ." is a single Turtle statement, so each property ends in a
  // semicolon and the order of the pieces matters.
  out += iri(plugin.uri) + "\n    a lv2:Plugin , lv2:ModulatorPlugin ;\n";
  out += "    doap:name " + quoted(plugin.name) + " ;\n";
  out += "    doap:maintainer [ foaf:name " + quoted(bundle.vendorName) + " ; foaf:homepage " +
         iri(bundle.vendorURL) + " ] ;\n";
  out += "    lv2:project [ doap:name " + quoted(bundle.vendorName) + " ] ;\n";
  out += "    lv2:minorVersion " + std::to_string(bundle.minorVersion) + " ;\n";
  out += "    lv2:microVersion " + std::to_string(bundle.microVersion) + " ;\n";
  out +=
      "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options , "
      "bufsz:boundedBlockLength ;\n";
  out += "    opts:supportedOption bufsz:maxBlockLength ;\n";
  out += "    lv2:extensionData state:interface ;\n";
  out += "    ui:ui " + iri(EditorURI(bundle.vendorURL)) + " ;\n";
  out += "    lv2:port ";
  bool first = true;
  // Starts a port block and stops right after the name, without a separator. The caller either
  // adds properties that begin with " ;" or closes the block with "]". From the second port on, a
  // comma comes first, and the flag is shared by control and audio ports so that they form one
  // list.
  auto open = [&](uint32_t index, const char* kinds, const std::string& symbol,
                  const std::string& name) {
    out += first ? "[\n" : " , [\n";
    first = false;
    out += "        a " + std::string(kinds) + " ;\n";
    out += "        lv2:index " + std::to_string(index) + " ;\n";
    out += "        lv2:symbol " + quoted(symbol) + " ;\n";
    out += "        lv2:name " + quoted(name);
  };
  for (const ControlPort& port : plugin.ports.controls) {
    open(port.index, "lv2:InputPort , lv2:ControlPort", port.symbol, port.name);
    out += " ;\n        lv2:default " + decimal(port.defaultValue);
    out += " ;\n        lv2:minimum " + decimal(port.minimum);
    out += " ;\n        lv2:maximum " + decimal(port.maximum);
    if (port.logarithmic) out += " ;\n        lv2:portProperty pprops:logarithmic";
    if (port.integer) out += " ;\n        lv2:portProperty lv2:integer";
    // Units are matched by symbol; a port that is not in the table gets no unit line.
    for (const auto& [symbol, unit] : units) {
      if (symbol == port.symbol) out += " ;\n        units:unit units:" + unit;
    }
    out += "\n    ]";
  }
  for (const AudioPort& port : plugin.ports.inputs) {
    open(port.index, "lv2:InputPort , lv2:AudioPort", port.symbol, port.name);
    out += "\n    ]";
  }
  for (const AudioPort& port : plugin.ports.outputs) {
    open(port.index, "lv2:OutputPort , lv2:AudioPort", port.symbol, port.name);
    out += "\n    ]";
  }
  out += " .\n";
  for (const Preset& preset : plugin.presets) {
    if (preset.values.empty()) continue;
    out += "\n" + iri(preset.uri) + "\n    a pset:Preset ;\n    lv2:appliesTo " + iri(plugin.uri) +
           " ;\n    rdfs:label " + quoted(preset.name) + " ;\n    lv2:port ";
    // The comma flag starts afresh for each preset, since each has its own port list. Values are
    // tied to ports by symbol, not by index.
    bool firstValue = true;
    for (const auto& [symbol, value] : preset.values) {
      out += firstValue ? "[\n" : " , [\n";
      firstValue = false;
      out += "        lv2:symbol " + quoted(symbol) + " ;\n        pset:value " + decimal(value) +
             "\n    ]";
    }
    out += " .\n";
  }
  return out;
}

}  // namespace orvane::lv2
