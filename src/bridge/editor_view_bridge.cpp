/*
 * Connects a host's plug view to the runtime editor behind it, with integer handles standing for
 * bridges and timer ticks. Creation builds the editor, wires its requests back through weak
 * references and publishes the bridge in a table; most view operations then look it up and pin it
 * together with its instance while the editor runs. The attachment state decides when timers may
 * start, when input is delivered and whether a removal has work to do. Host calls may re-enter, so
 * state is updated before control leaves, and destroying the view clears `native` before it
 * detaches the editor.
 */
#include "bridge/editor_view_bridge.h"

#include <cmath>
#include <optional>
#include <utility>

#include "base/error_code.h"
#include "bridge/component.h"
#include "bridge/component_wrapper.h"
#include "bridge/dispatch.h"
#include "bridge/fault_guard.h"
#include "bridge/handle_table.h"
#include "bridge/view_size.h"
#include "bridge/view_timer.h"
#include "runtime/component/component_impl.h"

namespace orvane::bridge {
namespace {

// An editor's tick, with the bridge whose editor it belongs to.
struct tickEntry {
  editor::TimerTick tick;
  // Weak, so a tick left in the table cannot keep a closed editor alive.
  std::weak_ptr<editorViewBridge> bridge;
};

// A function-local static is built on first use, so it does not depend on initialization order
// across source files.
handleTable<editorViewBridge>& bridges() {
  static handleTable<editorViewBridge> table;
  return table;
}

handleTable<tickEntry>& ticks() {
  static handleTable<tickEntry> table;
  return table;
}

// Holds a bridge and its instance for the length of one call into the editor. The host may
// drop the view, and with it the last reference to the instance, from inside a call the editor
// makes (a resize request during a timer tick); the editor and its processor must outlive the
// editor's own code on the stack. The bridge goes first, so an editor destroyed here still
// finds its processor.
class pinnedBridge {
 public:
  // The bridge must not be null: its host object is read at once, and the reference taken here is
  // the one the destructor gives back.
  explicit pinnedBridge(std::shared_ptr<editorViewBridge> bridge) : bridge_(std::move(bridge)) {
    instance_ = bridge_->hostObject;
    componentAddRef(instance_);
  }
  explicit pinnedBridge(ViewHandle handle) : pinnedBridge(bridges().Get(handle)) {}
  ~pinnedBridge() {
    bridge_.reset();
    componentRelease(instance_);
  }
  // A copy would release the instance twice for a single componentAddRef.
  pinnedBridge(const pinnedBridge&) = delete;
  pinnedBridge& operator=(const pinnedBridge&) = delete;

  editorViewBridge* operator->() const { return bridge_.get(); }

 private:
  std::shared_ptr<editorViewBridge> bridge_;
  Component* instance_ = nullptr;
};

// Whole milliseconds for the host, rounded up: 1 ns asks for 1 ms.
uint64_t hostMilliseconds(std::chrono::nanoseconds interval) {
  // The cast relies on startTimer having refused zero and negative intervals; a negative count
  // would become a huge one. For example, 16666667 ns gives 16 plus 1, so 17 ms, while 2000000 ns
  // gives exactly 2.
  const auto count = static_cast<uint64_t>(interval.count());
  return count / 1000000 + (count % 1000000 != 0 ? 1 : 0);
}

}  // namespace

editorViewBridge::~editorViewBridge() {
  // Every path that ends a view stops its timers first; this only guards against a path that
  // did not.
  stopTimers();
}

Error editorViewBridge::requestResize(editor::EditorSize size) {
  // `native` is null while the editor is being created and again once the host has destroyed the
  // view, so there is no frame to ask.
  if (native == nullptr) return NotImplemented;
  // With `rect` at left 10 and top 20, a 400 by 300 request becomes 10, 20, 410, 320.
  std::optional<vst3::ViewRect> proposed = placeSize(rect.left, rect.top, size);
  if (!proposed) return InvalidArgument;
  // The rectangle is not changed here: the host confirms a size through onSize.
  const vst3::tresult result = requestPlugViewResize(native, *proposed);
  if (result != vst3::kResultOk) return Errorf("host resizeView returned %d", result);
  return {};
}

Result<editor::TimerStop> editorViewBridge::startTimer(std::chrono::nanoseconds interval,
                                                       editor::TimerTick tick) {
  if (!tick || interval <= std::chrono::nanoseconds::zero()) return {nullptr, InvalidArgument};
  // Timers start only in the two states whose exits stop them. A request made from the editor's
  // Remove is refused, so none can slip in behind stopTimers.
  if (native == nullptr || (attachment != editorAttaching && attachment != editorAttached)) {
    return {nullptr, NotImplemented};
  }
  // The tick is registered before the host timer exists because the timer needs its handle to find
  // the tick.
  const uintptr_t tickHandle =
      ticks().Add(std::make_shared<tickEntry>(tickEntry{std::move(tick), weak_from_this()}));
  PlugViewTimer* timer = startPlugViewTimer(native, tickHandle, hostMilliseconds(interval));
  if (timer == nullptr) {
    // The host offers no run-loop timer, and there is no fallback.
    ticks().Delete(tickHandle);
    return {nullptr, NotImplemented};
  }
  // Keys only grow, so a late stop cannot hit a newer timer: after timer 1 is stopped, the next
  // ones get 2, 3 and so on.
  const uint64_t key = nextTimer++;
  // Captures values rather than the bridge, so it also works from the bridge's destructor. The
  // host timer stops before its tick handle goes, so the timer does not outlive the handle it
  // carries.
  timers.emplace(key, editorTimer{[timer, tickHandle] {
                   stopPlugViewTimer(timer);
                   ticks().Delete(tickHandle);
                 }});
  // The editor may store the returned stop, and the bridge owns the editor; a strong reference
  // here would form a cycle that never frees either.
  std::weak_ptr<editorViewBridge> self = weak_from_this();
  return {[self, key] {
            std::shared_ptr<editorViewBridge> bridge = self.lock();
            if (!bridge) return;  // the view is gone, and its timers were stopped with it
            auto found = bridge->timers.find(key);
            // A second call, or one after stopTimers, finds no key and does nothing.
            if (found == bridge->timers.end()) return;
            // Taken out of the map before it runs, so a re-entrant stop of the same timer finds
            // nothing left to do.
            editorTimer stopped = std::move(found->second);
            bridge->timers.erase(found);
            if (stopped.stop) stopped.stop();
          },
          {}};
}

void editorViewBridge::stopTimers() {
  // One at a time: a stop may reach the host, which may call back into the view.
  while (!timers.empty()) {
    auto first = timers.begin();
    editorTimer stopped = std::move(first->second);
    timers.erase(first);
    if (stopped.stop) stopped.stop();
  }
}

bool editorViewBridge::remove() {
  // Reported before the state check, so a removal that is refused still shows up as a host call.
  traceHostCall(instance, "IPlugView.removed");
  if (attachment != editorAttached) return false;
  // Blocks a nested removal and new timers while the editor's own code runs.
  attachment = editorRemoving;
  try {
    stopTimers();
    view->Remove();
  } catch (...) {
    // A failed removal still ends detached, so later calls do not run Remove again on the same
    // attachment.
    attachment = editorDetached;
    throw;
  }
  attachment = editorDetached;
  return true;
}

// The caller shares ownership, so the bridge stays valid even if its handle is deleted meanwhile.
std::shared_ptr<editorViewBridge> lookupViewBridge(ViewHandle handle) {
  return bridges().Get(handle);
}

// Counts table entries: a bridge that is still pinned after its handle was deleted is not
// included.
size_t liveViewBridges() { return bridges().Size(); }
size_t liveTimerTicks() { return ticks().Size(); }

ViewHandle EditControllerCreateView(InstanceHandle handle, PlugView* native,
                                    vst3::TBool* scalable) {
  // `made` starts at 0 and is assigned only by the last step, so every early return reports no
  // view and drops the unfinished bridge.
  return recoverPanic("EditControllerCreateView", ViewHandle{0}, [&](ViewHandle& made) {
    componentWrapper* wrapper = findComponent(handle);
    auto* impl =
        wrapper ? dynamic_cast<component::componentImpl*>(wrapper->component.get()) : nullptr;
    if (impl == nullptr) return;
    traceHostCall(handle, "IEditController.createView");
    auto* provider = dynamic_cast<editor::EditorProvider*>(&impl->GetProcessor());
    if (provider == nullptr) return;

    auto bridge = std::make_shared<editorViewBridge>();
    bridge->component = impl;
    bridge->instance = handle;
    bridge->hostObject = wrapper->handle;
    std::weak_ptr<editorViewBridge> self = bridge;
    // The callbacks capture a weak bridge or a plain handle, never an owning pointer, so an editor
    // may keep its context without prolonging the life of either.
    editor::EditorContext context(
        editor::EditorParameters(impl),
        [self](editor::EditorSize size) -> Error {
          std::shared_ptr<editorViewBridge> target = self.lock();
          return target ? target->requestResize(size) : Error(NotImplemented);
        },
        [self](std::chrono::nanoseconds interval,
               editor::TimerTick tick) -> Result<editor::TimerStop> {
          std::shared_ptr<editorViewBridge> target = self.lock();
          if (!target) return {nullptr, NotImplemented};
          return target->startTimer(interval, std::move(tick));
        },
        [handle]() -> Error {
          // Looked up on each call rather than captured, because the instance may be gone by the
          // time the editor reports a change.
          componentWrapper* owner = findComponent(handle);
          return owner ? owner->markEditorDirty() : Error(NotImplemented);
        });
    bridge->view = provider->CreateEditor(std::move(context));
    if (!bridge->view) return;

    const editor::EditorSize size = bridge->view->InitialSize();
    // The smallest accepted editor is 1 by 1; a zero or negative side ends creation before a
    // handle exists.
    if (size.Width < 1 || size.Height < 1) return;
    // The view starts at the origin, so an 800 by 600 editor gets 0, 0, 800, 600.
    bridge->rect = vst3::ViewRect{0, 0, size.Width, size.Height};
    if (scalable != nullptr) {
      *scalable = dynamic_cast<editor::ScalableEditor*>(bridge->view.get()) ? 1 : 0;
    }
    // Set only after the editor is built; until then its resize and timer requests answer
    // NotImplemented.
    bridge->native = native;
    made = bridges().Add(std::move(bridge));
  });
}

void PlugViewDestroy(ViewHandle handle) {
  recoverPanic("PlugViewDestroy", 0, [&](int&) {
    std::shared_ptr<editorViewBridge> bridge = bridges().Get(handle);
    // Cleared before the removal so requests from the editor's Remove no longer reach the
    // destroyed view, and so an attach still on the stack can notice the destruction.
    bridge->native = nullptr;
    try {
      bridge->remove();
    } catch (...) {
      // The handle is deleted on the failure path too; otherwise the table would own the bridge
      // for good.
      bridges().Delete(handle);
      throw;
    }
    bridges().Delete(handle);
  });
}

void PlugViewTimerTick(uintptr_t id) {
  recoverPanic("PlugViewTimerTick", 0, [&](int&) {
    std::shared_ptr<tickEntry> entry = ticks().Get(id);
    std::shared_ptr<editorViewBridge> bridge = entry->bridge.lock();
    if (!bridge) return;
    // Declared before `running`, so the tick and whatever it captured are destroyed first, while
    // the editor and its instance still exist.
    pinnedBridge pin(std::move(bridge));
    // The tick may stop its own timer, which deletes its handle; this copy keeps it running.
    std::shared_ptr<tickEntry> running = std::move(entry);
    running->tick();
  });
}

vst3::tresult PlugViewSupportsPlatform(ViewHandle handle, const char* type) {
  // A missing type is answered as an unsupported platform, whereas PlugViewAttach treats it as an
  // invalid argument.
  if (type == nullptr) return vst3::kResultFalse;
  return recoverPanicResult("PlugViewSupportsPlatform", [&] {
    pinnedBridge bridge(handle);
    return bridge->view->SupportsPlatform(type) ? vst3::kResultTrue : vst3::kResultFalse;
  });
}

vst3::tresult PlugViewAttach(ViewHandle handle, void* parent, const char* type) {
  if (parent == nullptr || type == nullptr) return vst3::kInvalidArgument;
  return recoverPanicResult("PlugViewAttach", [&] {
    pinnedBridge bridge(handle);
    traceHostCall(bridge->instance, "IPlugView.attached");
    // A second attach without a removal in between is refused, as is one made from inside the
    // editor's Attach or Remove.
    if (bridge->attachment != editorDetached || !bridge->view->SupportsPlatform(type)) {
      return vst3::kResultFalse;
    }
    // Set before the call so the editor can already start timers from within Attach.
    bridge->attachment = editorAttaching;
    Error err;
    try {
      err = bridge->view->Attach(type, reinterpret_cast<uintptr_t>(parent));
    } catch (...) {
      // Attach may have started timers before it threw; they must not tick into an editor that
      // never attached.
      bridge->stopTimers();
      bridge->attachment = editorDetached;
      throw;
    }
    if (err) {
      bridge->stopTimers();
      bridge->attachment = editorDetached;
      return vst3::kResultFalse;
    }
    // Must come before the check of `native`, because remove() acts only on an attached editor.
    bridge->attachment = editorAttached;
    if (bridge->native == nullptr) {
      // The host destroyed the view while the editor was attaching; the destruction found it
      // not yet attached, so the removal happens here, and nothing outlives the view.
      bridge->remove();
      return vst3::kResultFalse;
    }
    return vst3::kResultOk;
  });
}

vst3::tresult PlugViewRemove(ViewHandle handle) {
  return recoverPanicResult("PlugViewRemove", [&] {
    pinnedBridge bridge(handle);
    // Removing a view that is not attached, for example twice in a row, answers kResultFalse and
    // leaves the editor alone.
    return bridge->remove() ? vst3::kResultOk : vst3::kResultFalse;
  });
}

vst3::tresult PlugViewWheel(ViewHandle handle, float distance) {
  return recoverPanicResult("PlugViewWheel", [&] {
    pinnedBridge bridge(handle);
    // Input handling is an optional interface of the editor; without it the cast yields null and
    // the host is told the event was not used.
    auto* input = dynamic_cast<editor::EditorInput*>(bridge->view.get());
    if (bridge->attachment != editorAttached || input == nullptr) return vst3::kResultFalse;
    return input->OnWheel(distance) ? vst3::kResultTrue : vst3::kResultFalse;
  });
}

vst3::tresult PlugViewKey(ViewHandle handle, vst3::char16 key, vst3::int16 keyCode,
                          vst3::int16 modifiers, bool down) {
  return recoverPanicResult("PlugViewKey", [&] {
    pinnedBridge bridge(handle);
    auto* input = dynamic_cast<editor::EditorInput*>(bridge->view.get());
    if (bridge->attachment != editorAttached || input == nullptr) return vst3::kResultFalse;
    const editor::EditorKey event{.Character = key, .Code = keyCode, .Modifiers = modifiers};
    // The editor's answer goes back to the host, which can then handle an unused key itself.
    return input->OnKey(event, down) ? vst3::kResultTrue : vst3::kResultFalse;
  });
}

vst3::tresult PlugViewGetSize(ViewHandle handle, vst3::ViewRect* size) {
  if (size == nullptr) return vst3::kInvalidArgument;
  return recoverPanicResult("PlugViewGetSize", [&] {
    pinnedBridge bridge(handle);
    *size = bridge->rect;
    return vst3::kResultOk;
  });
}

vst3::tresult PlugViewResize(ViewHandle handle, vst3::ViewRect* newSize) {
  if (newSize == nullptr) return vst3::kInvalidArgument;
  // Edges 10, 20, 410, 320 give 400 by 300; an empty or inverted rectangle is refused before the
  // editor sees it.
  const std::optional<editor::EditorSize> size = rectSize(*newSize);
  if (!size || size->Width <= 0 || size->Height <= 0) return vst3::kInvalidArgument;
  return recoverPanicResult("PlugViewResize", [&] {
    pinnedBridge bridge(handle);
    // A returned error converts to true, so the stored rectangle changes only after the editor has
    // accepted the size.
    if (bridge->view->Resize(*size)) return vst3::kResultFalse;
    bridge->rect = *newSize;
    return vst3::kResultOk;
  });
}

vst3::tresult PlugViewFocus(ViewHandle handle, bool focused) {
  return recoverPanicResult("PlugViewFocus", [&] {
    pinnedBridge bridge(handle);
    auto* input = dynamic_cast<editor::EditorInput*>(bridge->view.get());
    if (bridge->attachment != editorAttached || input == nullptr) return vst3::kResultFalse;
    input->OnFocus(focused);
    return vst3::kResultOk;
  });
}

vst3::tresult PlugViewCanResize(ViewHandle handle) {
  return recoverPanicResult("PlugViewCanResize", [&] {
    pinnedBridge bridge(handle);
    // The interface's presence is the whole answer; the editor is not asked anything.
    return dynamic_cast<editor::ResizableEditor*>(bridge->view.get()) ? vst3::kResultTrue
                                                                      : vst3::kResultFalse;
  });
}

vst3::tresult PlugViewConstrainSize(ViewHandle handle, vst3::ViewRect* rect) {
  if (rect == nullptr) return vst3::kInvalidArgument;
  // A zero or negative size is passed on; only one that does not fit int32 is refused here.
  const std::optional<editor::EditorSize> size = rectSize(*rect);
  if (!size) return vst3::kInvalidArgument;
  return recoverPanicResult("PlugViewConstrainSize", [&] {
    pinnedBridge bridge(handle);
    auto* resizable = dynamic_cast<editor::ResizableEditor*>(bridge->view.get());
    if (resizable == nullptr) return vst3::kResultFalse;
    const std::optional<vst3::ViewRect> constrained =
        placeSize(rect->left, rect->top, resizable->ConstrainSize(*size));
    if (!constrained) return vst3::kResultFalse;
    // Only the far edges are written, so the origin stays put: 10, 20, 410, 320 constrained to 500
    // by 300 becomes 10, 20, 510, 320.
    rect->right = constrained->right;
    rect->bottom = constrained->bottom;
    return vst3::kResultOk;
  });
}

vst3::tresult PlugViewScale(ViewHandle handle, float factor) {
  // The finite test is needed beside the comparison, since NaN compares false with `<= 0` and
  // would pass it.
  if (!std::isfinite(factor) || factor <= 0) return vst3::kInvalidArgument;
  return recoverPanicResult("PlugViewScale", [&] {
    pinnedBridge bridge(handle);
    auto* scalable = dynamic_cast<editor::ScalableEditor*>(bridge->view.get());
    if (scalable == nullptr) return vst3::kResultFalse;
    return scalable->SetScaleFactor(factor) ? vst3::kResultFalse : vst3::kResultOk;
  });
}

}  // namespace orvane::bridge
