// One LV2 editor instance: the class's editor, made by a processor of its own (the editor and
// the plug-in instance share no memory), shown as a child of the host's parent window. The
// host's port values reach the editor through that processor's parameters; the editor's edits
// go to the host's write function as plain port values, with touch notifications around each
// gesture. The host drives the 40 ms tick through the idle interface.
#pragma once

#include <lv2/ui/ui.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "lv2/port_layout.h"
#include "runtime/component/component_impl.h"
#include "runtime/component/host_link.h"
#include "runtime/editor/editor.h"
#include "runtime/plugin/plugin.h"

namespace orvane::lv2 {

class editorInstance final : public component::HostLink {
 public:
  // Null without a parent window, or when the editor cannot be made or opened. `*widget` is
  // the editor's own X11 window (the parent when it cannot be told).
  static std::unique_ptr<editorInstance> Create(const plugin::Plugin& plugin,
                                                LV2UI_Write_Function write,
                                                LV2UI_Controller controller,
                                                const LV2_Feature* const* features,
                                                LV2UI_Widget* widget);
  ~editorInstance() override;
  editorInstance(const editorInstance&) = delete;
  editorInstance& operator=(const editorInstance&) = delete;

  // A control port's new value (float protocol only).
  void PortEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer);
  // Runs every timer that is due; 0 while the editor is open.
  int Idle();

  void NotifyLatencyChanged() override {}
  void NotifyParamBeginEdit(uint32_t id) override { touch(id, true); }
  void NotifyParamPerformEdit(uint32_t id, double normalized) override;
  void NotifyParamEndEdit(uint32_t id) override { touch(id, false); }
  Error MarkDirty() override;

 private:
  editorInstance() = default;
  void touch(uint32_t id, bool grabbed);
  Error requestResize(editor::EditorSize size);
  Result<editor::TimerStop> startTimer(std::chrono::nanoseconds interval, editor::TimerTick tick);

  struct timer {
    std::chrono::nanoseconds interval{};
    editor::TimerTick tick;
    std::chrono::steady_clock::time_point last{};
  };

  std::unique_ptr<component::componentImpl> component_;
  PortLayout layout_;
  std::unique_ptr<editor::EditorView> view_;  // after the component: destroyed before it
  LV2UI_Write_Function write_ = nullptr;
  LV2UI_Controller controller_ = nullptr;
  const LV2UI_Resize* resize_ = nullptr;
  const LV2UI_Touch* touch_ = nullptr;
  bool attached_ = false;
  std::map<uint64_t, timer> timers_;
  uint64_t nextTimer_ = 1;
  // Shared with every stop function handed out, which checks it before touching the timers.
  std::shared_ptr<editorInstance*> self_;
};

// The editor descriptor named `uri`.
LV2UI_Descriptor EditorUIDescriptor(const char* uri);

}  // namespace orvane::lv2
