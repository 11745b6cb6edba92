/*
 * Builds one table of LV2 descriptors at the first request and hands out pointers into it. The
 * callbacks in each descriptor turn the host's C calls into pluginInstance calls, each made
 * through a guard that is given a label and, where a result is due, a fallback. A descriptor's
 * address leads instantiate back to its class, while the editor finds the class by URI through
 * PluginForURI. The start-up flag is tested before the table is touched.
 */
#include "lv2/descriptors.h"

#include <lv2/state/state.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lv2/editor_instance.h"
#include "lv2/fault_guard.h"
#include "lv2/plugin_instance.h"
#include "lv2/uris.h"
#include "runtime/plugin/class_registry.h"

namespace orvane::lv2 {
namespace {

// Written once by the module's start-up code, before a host can call in; read by every request.
std::atomic<bool> startupFailed{false};

// The shared pointer keeps the class alive for as long as the table, which is what makes the raw
// pointer from PluginForURI usable.
struct pluginEntry {
  std::string uri;
  std::shared_ptr<const plugin::Plugin> plugin;
};

struct table {
  std::vector<pluginEntry> entries;
  // Descriptors hold pointers into the uri strings of entries, so those strings must not move or
  // change either.
  std::vector<LV2_Descriptor> descriptors;  // parallel to entries; never resized after building
  std::string stateKey;
  std::string editorURI;
  LV2UI_Descriptor editor{};
};

// Declared early because the two depend on each other: buildTable stores instantiate, and
// instantiate looks into the finished table.
table buildTable();

const table& descriptorTable() {
  // Initialised once, even with several threads calling. What the first call finds is kept, so the
  // classes must be registered before it.
  static const table built = buildTable();
  return built;
}

pluginInstance* instanceOf(LV2_Handle handle) { return static_cast<pluginInstance*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char*,
                       const LV2_Feature* const* features) {
  return guarded("lv2 instantiate", LV2_Handle{nullptr}, [&]() -> LV2_Handle {
    const table& all = descriptorTable();
    for (size_t i = 0; i < all.descriptors.size(); ++i) {
      // The host passes back the pointer it was given, so comparing addresses is enough, and the
      // same position in entries names the class.
      if (&all.descriptors[i] != descriptor) continue;
      // Ownership passes to the host with release(); cleanup takes it back and deletes the
      // instance.
      return pluginInstance::Create(*all.entries[i].plugin, rate, features, all.stateKey).release();
    }
    return nullptr;
  });
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
  guardedVoid("lv2 connect_port", [&] { instanceOf(handle)->ConnectPort(port, data); });
}

void activate(LV2_Handle handle) {
  guardedVoid("lv2 activate", [&] { instanceOf(handle)->Activate(); });
}

void run(LV2_Handle handle, uint32_t frames) {
  guardedVoid("lv2 run", [&] { instanceOf(handle)->Run(frames); });
}

void deactivate(LV2_Handle handle) {
  guardedVoid("lv2 deactivate", [&] { instanceOf(handle)->Deactivate(); });
}

void cleanup(LV2_Handle handle) {
  guardedVoid("lv2 cleanup", [&] { delete instanceOf(handle); });
}

LV2_State_Status saveState(LV2_Handle handle, LV2_State_Store_Function store,
                           LV2_State_Handle state, uint32_t, const LV2_Feature* const*) {
  return guarded("lv2 state save", LV2_STATE_ERR_UNKNOWN,
                 [&] { return instanceOf(handle)->Save(store, state); });
}

LV2_State_Status restoreState(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                              LV2_State_Handle state, uint32_t, const LV2_Feature* const*) {
  return guarded("lv2 state restore", LV2_STATE_ERR_UNKNOWN,
                 [&] { return instanceOf(handle)->Restore(retrieve, state); });
}

const LV2_State_Interface stateInterface{saveState, restoreState};

const void* extensionData(const char* uri) {
  // Compared by content, since the host passes its own copy of the URI.
  if (uri != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0) return &stateInterface;
  return nullptr;
}

table buildTable() {
  table made;
  const plugin::ClassList* classes = plugin::Classes();
  // Without a class list the table stays empty, and both descriptor requests then answer null.
  if (classes == nullptr) return made;
  const std::string& vendorURL = plugin::CurrentFactoryInfo().URL;
  made.stateKey = StateKeyURI(vendorURL);
  made.editorURI = EditorURI(vendorURL);
  for (const plugin::FactoryClass& entry : *classes) {
    made.entries.push_back(
        pluginEntry{PluginURI(vendorURL, entry.plugin->GetInfo().ID), entry.plugin});
  }
  // A second loop, because growing entries moves its strings and could leave c_str() pointers
  // taken earlier dangling.
  for (const pluginEntry& entry : made.entries) {
    made.descriptors.push_back(LV2_Descriptor{entry.uri.c_str(), instantiate, connectPort, activate,
                                              run, deactivate, cleanup, extensionData});
  }
  made.editor = EditorUIDescriptor(made.editorURI.c_str());
  return made;
}

}  // namespace

const LV2_Descriptor* PluginDescriptor(uint32_t index) {
  // Pairs with the release store in MarkStartupFailed.
  if (startupFailed.load(std::memory_order_acquire)) return nullptr;
  return guarded("lv2_descriptor", static_cast<const LV2_Descriptor*>(nullptr),
                 [&]() -> const LV2_Descriptor* {
                   const table& all = descriptorTable();
                   // Hosts count up from 0 until they get null, so the end of the list must answer
                   // null.
                   return index < all.descriptors.size() ? &all.descriptors[index] : nullptr;
                 });
}

const LV2UI_Descriptor* EditorDescriptor(uint32_t index) {
  if (startupFailed.load(std::memory_order_acquire)) return nullptr;
  return guarded("lv2ui_descriptor", static_cast<const LV2UI_Descriptor*>(nullptr),
                 [&]() -> const LV2UI_Descriptor* {
                   const table& all = descriptorTable();
                   return index == 0 && !all.descriptors.empty() ? &all.editor : nullptr;
                 });
}

const plugin::Plugin* PluginForURI(const char* uri) {
  if (uri == nullptr) return nullptr;
  for (const pluginEntry& entry : descriptorTable().entries) {
    if (entry.uri == uri) return entry.plugin.get();
  }
  return nullptr;
}

void MarkStartupFailed() { startupFailed.store(true, std::memory_order_release); }

}  // namespace orvane::lv2
