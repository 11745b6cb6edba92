/*
 * Runs a plug-in's editor inside a host window, with a component of its own behind it. Values from
 * the host enter through PortEvent and are set on that component; edits come back through the
 * HostLink calls and leave through the host's write function. Idle is the only place where timers
 * run, so the editor's ticks depend on the host calling it. The callbacks given to the editor
 * reach the instance through a weak pointer to self_, which the destructor clears. The C functions
 * at the end adapt all this to LV2's UI interface.
 */
#include "lv2/editor_instance.h"

#include <lv2/options/options.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/error_code.h"
#include "lv2/descriptors.h"
#include "lv2/fault_guard.h"
#include "lv2/features.h"
#include "runtime/programs/instance_component.h"
#include "lv2/x11_children.h"
#include "runtime/editor/editor_context.h"
#include "runtime/editor/editor_parameters.h"
#include "runtime/param/parameter.h"
#include "runtime/param/registry.h"

namespace orvane::lv2 {
namespace {

// A timer runs when three quarters of its interval have passed: a host that idles every 30 ms
// then ticks a 40 ms timer at every idle call instead of at every second one.
bool due(std::chrono::nanoseconds elapsed, std::chrono::nanoseconds interval) {
  // Multiplying avoids a rounded division: for a 40 ms timer, 30 ms gives 120 >= 120 and is due,
  // while 29 ms gives 116 and is not.
  return elapsed * 4 >= interval * 3;
}

}  // namespace

std::unique_ptr<editorInstance> editorInstance::Create(const plugin::Plugin& plugin,
                                                       LV2UI_Write_Function write,
                                                       LV2UI_Controller controller,
                                                       const LV2_Feature* const* features,
                                                       LV2UI_Widget* widget) {
  // The data of this feature is the window's ID itself, carried in the pointer, so it must not be
  // dereferenced.
  const uintptr_t parent = reinterpret_cast<uintptr_t>(FindFeature(features, LV2_UI__parent));
  if (parent == 0 || write == nullptr || widget == nullptr) return nullptr;
  std::unique_ptr<editorInstance> made(new editorInstance());
  // A shared cell holding the instance's address. Callbacks keep only weak pointers to it, so they
  // can tell when the instance is gone without keeping it alive.
  made->self_ = std::make_shared<editorInstance*>(made.get());
  made->write_ = write;
  made->controller_ = controller;
  // Resize and touch are optional; they stay null when the host does not offer them, and are
  // tested before each use.
  made->resize_ = static_cast<const LV2UI_Resize*>(FindFeature(features, LV2_UI__resize));
  made->touch_ = static_cast<const LV2UI_Touch*>(FindFeature(features, LV2_UI__touch));
  made->component_ = programs::NewInstanceComponent(plugin);
  if (!made->component_) return nullptr;
  made->component_->SetHostLink(made.get());
  made->layout_ = DescribePorts(made->component_->GetProcessor());
  // The editor is made by the component's own processor, so a class whose processor is no
  // EditorProvider has no editor here.
  auto* provider = dynamic_cast<editor::EditorProvider*>(&made->component_->GetProcessor());
  if (provider == nullptr) return nullptr;

  std::weak_ptr<editorInstance*> self = made->self_;
  editor::EditorContext context(
      editor::EditorParameters(made->component_.get()),
      [self](editor::EditorSize size) -> Error {
        std::shared_ptr<editorInstance*> target = self.lock();
        return target && *target ? (*target)->requestResize(size) : Error(NotImplemented);
      },
      [self](std::chrono::nanoseconds interval,
             editor::TimerTick tick) -> Result<editor::TimerStop> {
        std::shared_ptr<editorInstance*> target = self.lock();
        if (!target || !*target) return {nullptr, NotImplemented};
        return (*target)->startTimer(interval, std::move(tick));
      },
      [] { return Error(NotImplemented); });
  made->view_ = provider->CreateEditor(std::move(context));
  if (!made->view_ || !made->view_->SupportsPlatform(editor::kPlatformX11EmbedWindowID)) {
    return nullptr;
  }

  // The host's scale sets the window's size before it opens, so the editor opens scaled.
  if (std::optional<double> scale = FindNumberOption(features, LV2_UI__scaleFactor)) {
    auto* scalable = dynamic_cast<editor::ScalableEditor*>(made->view_.get());
    // A factor that is zero, negative or not finite is ignored, and the editor opens at its own
    // size.
    if (scalable != nullptr && std::isfinite(*scale) && *scale > 0 &&
        !scalable->SetScaleFactor(static_cast<float>(*scale))) {
      (void)made->view_->Resize(made->view_->InitialSize());
    }
  }
  // Read after the scale is set, so that the host is told the size that goes with it.
  const editor::EditorSize size = made->view_->InitialSize();
  if (size.Width < 1 || size.Height < 1) return nullptr;

  // Attach does not say which window it made, so the parent's children are listed before and
  // after. With A before and A, B after, B is the editor's window; with nothing new, the parent
  // itself is reported.
  const std::vector<uint32_t> before = ChildWindows(static_cast<uint32_t>(parent));
  if (made->view_->Attach(editor::kPlatformX11EmbedWindowID, parent)) return nullptr;
  // Set only after a successful Attach. An early return above also runs the destructor, which must
  // not call Remove on a view that was never attached.
  made->attached_ = true;
  uintptr_t own = parent;
  for (uint32_t child : ChildWindows(static_cast<uint32_t>(parent))) {
    if (std::find(before.begin(), before.end(), child) == before.end()) own = child;
  }
  *widget = reinterpret_cast<LV2UI_Widget>(own);
  if (made->resize_ != nullptr && made->resize_->ui_resize != nullptr) {
    made->resize_->ui_resize(made->resize_->handle, size.Width, size.Height);
  }
  return made;
}

// The cell is cleared first, so a stop function or resize request that runs during teardown finds
// no instance. This also keeps a stop function from erasing in timers_ while the map is being
// cleared. The ticks go before the view, since they may refer to it, and the view is removed from
// its window before it is destroyed.
editorInstance::~editorInstance() {
  *self_ = nullptr;
  self_.reset();
  timers_.clear();
  if (attached_) view_->Remove();
  view_.reset();
}

void editorInstance::PortEvent(uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
  // Format 0 is LV2's plain float protocol.
  if (format != 0 || size != sizeof(float) || buffer == nullptr) return;
  // The port number is used directly as an index, so this relies on the control ports coming
  // first, in index order. Higher ports, such as audio, are ignored.
  if (port >= layout_.controls.size()) return;
  const ControlPort& control = layout_.controls[port];
  param::Parameter* parameter = component_->Parameters()->Get(control.parameterID);
  float value;
  std::memcpy(&value, buffer, sizeof value);
  // Tested before the clamp, which would let a NaN through.
  if (parameter == nullptr || !std::isfinite(value)) return;
  // Clamped in plain units before normalising: with a range of 20 to 20000, a host value of 30000
  // counts as 20000.
  const double plain = std::clamp(static_cast<double>(value), parameter->Min(), parameter->Max());
  (void)component_->SetParamNormalized(control.parameterID, parameter->Normalize(plain));
}

int editorInstance::Idle() {
  const auto now = std::chrono::steady_clock::now();
  std::vector<uint64_t> keys;
  // The keys are copied because a tick may add or erase timers, which could invalidate an iterator
  // over the map. A timer added during this pass waits for the next call.
  for (const auto& [key, entry] : timers_) keys.push_back(key);
  for (uint64_t key : keys) {
    // A tick may stop any timer, its own included.
    auto found = timers_.find(key);
    if (found == timers_.end() || !due(now - found->second.last, found->second.interval)) {
      continue;
    }
    // Counted from this call and not from the missed due time, so a 40 ms timer that is first
    // idled after 200 ms ticks once, not five times.
    found->second.last = now;
    // Run from a copy, since stopping its own timer would destroy the stored function while it
    // runs.
    editor::TimerTick tick = found->second.tick;
    tick();
  }
  // Zero tells the host to go on calling; any other value means the editor has closed.
  return 0;
}

void editorInstance::NotifyParamPerformEdit(uint32_t id, double normalized) {
  const ControlPort* port = layout_.ControlFor(id);
  param::Parameter* parameter = component_->Parameters()->Get(id);
  if (port == nullptr || parameter == nullptr) return;
  // The editor speaks in normalized values, but the port carries the plain one as a float.
  const float value = static_cast<float>(parameter->Denormalize(normalized));
  write_(controller_, port->index, sizeof value, 0, &value);
}

Error editorInstance::MarkDirty() { return NotImplemented; }

void editorInstance::touch(uint32_t id, bool grabbed) {
  const ControlPort* port = layout_.ControlFor(id);
  // Begin and end of a gesture both pass through here; a parameter without a port is dropped
  // silently.
  if (port == nullptr || touch_ == nullptr || touch_->touch == nullptr) return;
  touch_->touch(touch_->handle, port->index, grabbed);
}

Error editorInstance::requestResize(editor::EditorSize size) {
  // The editor's window is its own to resize; the host only hears the new size.
  if (Error err = view_->Resize(size)) return err;
  // If the view fails to resize, the host is not asked. A host without the resize feature counts
  // as agreeing, and a nonzero answer is a refusal.
  if (resize_ != nullptr && resize_->ui_resize != nullptr &&
      resize_->ui_resize(resize_->handle, size.Width, size.Height) != 0) {
    return Errorf("host ui_resize refused %dx%d", size.Width, size.Height);
  }
  return {};
}

Result<editor::TimerStop> editorInstance::startTimer(std::chrono::nanoseconds interval,
                                                     editor::TimerTick tick) {
  // An interval of zero or less would be due at every idle call.
  if (!tick || interval <= std::chrono::nanoseconds::zero()) return {nullptr, InvalidArgument};
  // Keys only count up and are not reused, so an old stop function cannot erase a later timer.
  // Calling one twice erases nothing the second time.
  const uint64_t key = nextTimer_++;
  timers_.emplace(key, timer{interval, std::move(tick), std::chrono::steady_clock::now()});
  std::weak_ptr<editorInstance*> self = self_;
  return {[self, key] {
            std::shared_ptr<editorInstance*> target = self.lock();
            if (target && *target != nullptr) (*target)->timers_.erase(key);
          },
          {}};
}

namespace {

editorInstance* editorOf(LV2UI_Handle handle) { return static_cast<editorInstance*>(handle); }

LV2UI_Handle instantiateEditor(const LV2UI_Descriptor*, const char* pluginURI, const char*,
                               LV2UI_Write_Function write, LV2UI_Controller controller,
                               LV2UI_Widget* widget, const LV2_Feature* const* features) {
  return guarded("lv2 ui instantiate", LV2UI_Handle{nullptr}, [&]() -> LV2UI_Handle {
    const plugin::Plugin* plugin = PluginForURI(pluginURI);
    if (plugin == nullptr) return nullptr;
    // The host owns the instance from here until cleanupEditor deletes it.
    return editorInstance::Create(*plugin, write, controller, features, widget).release();
  });
}

void cleanupEditor(LV2UI_Handle handle) {
  guardedVoid("lv2 ui cleanup", [&] { delete editorOf(handle); });
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format,
               const void* buffer) {
  guardedVoid("lv2 ui port_event",
              [&] { editorOf(handle)->PortEvent(port, size, format, buffer); });
}

int idle(LV2UI_Handle handle) {
  // The fallback is 1, which tells the host that the editor is closed.
  return guarded("lv2 ui idle", 1, [&] { return editorOf(handle)->Idle(); });
}

const LV2UI_Idle_Interface idleInterface{idle};

const void* editorExtensionData(const char* uri) {
  if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0) return &idleInterface;
  return nullptr;
}

}  // namespace

// The descriptor stores the pointer and not a copy, so `uri` must outlive it.
LV2UI_Descriptor EditorUIDescriptor(const char* uri) {
  return LV2UI_Descriptor{uri, instantiateEditor, cleanupEditor, portEvent, editorExtensionData};
}

}  // namespace orvane::lv2
