// The names under which the module's plug-ins, their editor, presets and state property are
// known to LV2 hosts. Every one derives from the vendor's web address and the class ID, so a
// plug-in keeps its identity across versions and renamings, exactly like its VST3 class UID.
#pragma once

#include <string>
#include <string_view>

namespace orvane::lv2 {

// The last dot-separated part of a reverse-domain class ID: "mono-2009" of
// "zelkora.ring-modulator.mono-2009". Names the plug-in's data file too.
std::string ClassSlug(std::string_view classID);

// "<vendor URL>/lv2/<slug>", with one trailing slash of the vendor URL dropped.
std::string PluginURI(std::string_view vendorURL, std::string_view classID);
// The one X11 editor that every plug-in of the bundle shares: "<vendor URL>/lv2/ui".
std::string EditorURI(std::string_view vendorURL);
// The key of the saved record: "<vendor URL>/lv2/state".
std::string StateKeyURI(std::string_view vendorURL);
// "<plug-in URI>/preset/<name>" with the name in lower case and every run of other characters
// than letters and digits as one '-': "Very Light" gives ".../preset/very-light".
std::string PresetURI(std::string_view pluginURI, std::string_view programName);

}  // namespace orvane::lv2
