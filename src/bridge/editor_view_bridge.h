// The runtime side of a plug view: the editor it holds, the view rectangle, the attachment
// state and the editor's running timers, and the dispatch operations that the view's C
// functions call with its handle. Everything here runs on the host's user-interface thread,
// one call at a time, so the bridge's fields need no lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "base/error.h"
#include "bridge/instance_table.h"
#include "bridge/view.h"
#include "runtime/editor/editor.h"
#include "vst3/plug_view.h"

namespace orvane::component {
class componentImpl;
}

namespace orvane::bridge {

struct Component;

enum editorAttachment : uint8_t {
  editorDetached = 0,
  editorAttaching = 1,  // while the editor's Attach runs
  editorAttached = 2,
  editorRemoving = 3,  // while the editor's Remove runs
};

struct editorTimer {
  editor::TimerStop stop;  // stops the host timer; may be empty
};

struct editorViewBridge : std::enable_shared_from_this<editorViewBridge> {
  ~editorViewBridge();

  // The editor's resize request: placed at the origin of `rect` and sent to the host's frame.
  Error requestResize(editor::EditorSize size);
  // The editor's timer request; see EditorContext::StartTimer.
  Result<editor::TimerStop> startTimer(std::chrono::nanoseconds interval, editor::TimerTick tick);
  // Stops every timer still running.
  void stopTimers();
  // Removes an attached editor: stops its timers and calls its Remove. False when not attached.
  bool remove();

  std::unique_ptr<editor::EditorView> view;  // declared first: destroyed last
  component::componentImpl* component = nullptr;
  InstanceHandle instance = 0;      // for host-call reports
  Component* hostObject = nullptr;  // the instance's host object, held during editor calls
  PlugView* native = nullptr;       // null once the host has destroyed the view
  vst3::ViewRect rect{};            // as the host last set it
  editorAttachment attachment = editorDetached;
  std::map<uint64_t, editorTimer> timers;  // by a number that is never reused
  uint64_t nextTimer = 1;
};

// The bridge of a live view handle, for inspection; a stale handle is a fault.
std::shared_ptr<editorViewBridge> lookupViewBridge(ViewHandle handle);
// How many view bridges and timer ticks are alive, for leak checks.
size_t liveViewBridges();
size_t liveTimerTicks();

// Makes the editor of the instance `handle` for the view `native` and returns the new bridge's
// handle, or 0 when there is no editor. Sets `*scalable` when the editor follows the content
// scale. Reports "IEditController.createView".
ViewHandle EditControllerCreateView(InstanceHandle handle, PlugView* native, vst3::TBool* scalable);
// The host destroyed the view: removes an attached editor and deletes the handle.
void PlugViewDestroy(ViewHandle handle);
// Runs the tick of the timer handle `id`.
void PlugViewTimerTick(uintptr_t id);

vst3::tresult PlugViewSupportsPlatform(ViewHandle handle, const char* type);
vst3::tresult PlugViewAttach(ViewHandle handle, void* parent, const char* type);
vst3::tresult PlugViewRemove(ViewHandle handle);
vst3::tresult PlugViewWheel(ViewHandle handle, float distance);
vst3::tresult PlugViewKey(ViewHandle handle, vst3::char16 key, vst3::int16 keyCode,
                          vst3::int16 modifiers, bool down);
vst3::tresult PlugViewGetSize(ViewHandle handle, vst3::ViewRect* size);
vst3::tresult PlugViewResize(ViewHandle handle, vst3::ViewRect* newSize);
vst3::tresult PlugViewFocus(ViewHandle handle, bool focused);
vst3::tresult PlugViewCanResize(ViewHandle handle);
vst3::tresult PlugViewConstrainSize(ViewHandle handle, vst3::ViewRect* rect);
vst3::tresult PlugViewScale(ViewHandle handle, float factor);

}  // namespace orvane::bridge
