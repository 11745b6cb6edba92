/*
 * Gives a host's run loop a reference-counted timer object in plain C layout and passes its ticks
 * to PlugViewTimerTick by handle. Starting asks the view's frame for a run loop, builds the timer
 * with one reference and registers it; stopping undoes these steps and drops that reference. Calls
 * from the host come in through kTimerVtbl and work on the same counter, so the object lives until
 * its last holder lets go.
 */
#include "bridge/view_timer.h"

#include <new>

#include "bridge/editor_view_bridge.h"
#include "vst3/iids.h"

namespace orvane::bridge {
namespace {

// The cast holds only while iface is the first member of PlugViewTimer, so that both pointers have
// the same address.
PlugViewTimer* fromFace(vst3::ITimerHandler* self) {
  return reinterpret_cast<PlugViewTimer*>(self);
}

vst3::uint32 timerAddRef(PlugViewTimer* timer) {
  return timer->references.fetch_add(1, std::memory_order_relaxed) + 1;
}

vst3::uint32 timerRelease(PlugViewTimer* timer) {
  // acq_rel: the final release must see every other owner's work.
  const uint32_t count = timer->references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) delete timer;
  return count;
}

void loopRelease(vst3::IRunLoop* loop) {
  if (loop && loop->lpVtbl && loop->lpVtbl->release) loop->lpVtbl->release(loop);
}

vst3::tresult timer_queryInterface(vst3::ITimerHandler* self, const vst3::TUID iid, void** obj) {
  if (obj == nullptr) return vst3::kInvalidArgument;
  *obj = nullptr;
  if (self == nullptr || iid == nullptr) return vst3::kInvalidArgument;
  if (!vst3::IidEqual(iid, vst3::kIID_FUnknown) && !vst3::IidEqual(iid, vst3::kIID_ITimerHandler)) {
    return vst3::kNoInterface;
  }
  // This reference belongs to the caller, who must release it.
  timerAddRef(fromFace(self));
  *obj = self;
  return vst3::kResultOk;
}
vst3::uint32 timer_addRef(vst3::ITimerHandler* self) {
  return self ? timerAddRef(fromFace(self)) : 0;
}
vst3::uint32 timer_release(vst3::ITimerHandler* self) {
  return self ? timerRelease(fromFace(self)) : 0;
}
void timer_onTimer(vst3::ITimerHandler* self) {
  if (self == nullptr) return;
  PlugViewTimer* timer = fromFace(self);
  if (timer->id == 0) return;
  // The tick may stop this very timer, which drops the timer's own reference; this one keeps
  // the timer alive until the tick has returned.
  timerAddRef(timer);
  PlugViewTimerTick(timer->id);
  timerRelease(timer);
}

constexpr vst3::ITimerHandlerVtbl kTimerVtbl = {
    timer_queryInterface,
    timer_addRef,
    timer_release,
    timer_onTimer,
};

// The run loop of the view's frame with one reference, or null.
vst3::IRunLoop* runLoopOf(PlugView* view) {
  vst3::IPlugFrame* frame = view ? view->frame : nullptr;
  if (frame == nullptr || frame->lpVtbl == nullptr || frame->lpVtbl->queryInterface == nullptr) {
    return nullptr;
  }
  void* obj = nullptr;
  // Success hands over a reference, which the caller of runLoopOf gives back with loopRelease or
  // stores in the timer.
  if (frame->lpVtbl->queryInterface(frame, vst3::kIID_IRunLoop.data(), &obj) != vst3::kResultOk) {
    return nullptr;
  }
  return static_cast<vst3::IRunLoop*>(obj);
}

}  // namespace

PlugViewTimer* startPlugViewTimer(PlugView* view, uintptr_t id, uint64_t milliseconds) {
  vst3::IRunLoop* loop = runLoopOf(view);
  if (loop == nullptr) return nullptr;
  if (loop->lpVtbl == nullptr || loop->lpVtbl->registerTimer == nullptr) {
    loopRelease(loop);
    return nullptr;
  }
  auto* timer = new (std::nothrow) PlugViewTimer{};
  if (timer == nullptr) {
    loopRelease(loop);
    return nullptr;
  }
  // The fields are set before registration, since the host may call the handler as soon as it has
  // it.
  timer->iface = &kTimerVtbl;
  timer->loop = loop;
  timer->references.store(1, std::memory_order_relaxed);
  timer->id = id;
  auto* handler = reinterpret_cast<vst3::ITimerHandler*>(timer);
  if (loop->lpVtbl->registerTimer(loop, handler, milliseconds) == vst3::kResultOk) return timer;
  // Zero makes timer_onTimer return early should the host still hold a reference after refusing.
  timer->id = 0;
  timerRelease(timer);
  loopRelease(loop);
  return nullptr;
}

void stopPlugViewTimer(PlugViewTimer* timer) {
  if (timer == nullptr) return;
  // Cleared first, so a tick the host still delivers finds nothing to run.
  timer->id = 0;
  // The timer's own reference is dropped last, because unregisterTimer still works on the handler
  // and may release the host's reference.
  vst3::IRunLoop* loop = timer->loop;
  timer->loop = nullptr;
  if (loop && loop->lpVtbl && loop->lpVtbl->unregisterTimer) {
    loop->lpVtbl->unregisterTimer(loop, reinterpret_cast<vst3::ITimerHandler*>(timer));
  }
  loopRelease(loop);
  timerRelease(timer);
}

}  // namespace orvane::bridge
