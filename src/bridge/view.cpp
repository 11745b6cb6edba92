/*
 * Implements the view object that the host holds and passes its calls on to the runtime's editor
 * view by handle. createPlugView sets up the runtime view, both interface faces and the first
 * reference. Calls through either face reach the same PlugView and the same count. When the last
 * reference goes, the runtime view, the frame reference, the memory and the owner reference are
 * given up in that order.
 */
#include "bridge/view.h"

#include <new>

#include "bridge/editor_view_bridge.h"
#include "vst3/iids.h"

namespace orvane::bridge {
namespace {

// Works because iface is the first member of PlugView, so both have one address. The scale face
// lies further inside and has to go through its stored back pointer.
PlugView* fromFace(vst3::IPlugView* self) { return reinterpret_cast<PlugView*>(self); }
PlugView* fromFace(vst3::IPlugViewContentScaleSupport* self) {
  return self ? reinterpret_cast<ViewScale*>(self)->view : nullptr;
}
vst3::IPlugView* viewFace(PlugView* view) { return reinterpret_cast<vst3::IPlugView*>(view); }
// A null self becomes handle 0, which no live view has.
ViewHandle handleOf(vst3::IPlugView* self) { return self ? fromFace(self)->viewHandle : 0; }

// Null is accepted, so view_setFrame can pass the old or new frame without testing whether there
// is one.
void frameAddRef(vst3::IPlugFrame* frame) {
  if (frame && frame->lpVtbl && frame->lpVtbl->addRef) frame->lpVtbl->addRef(frame);
}
void frameRelease(vst3::IPlugFrame* frame) {
  if (frame && frame->lpVtbl && frame->lpVtbl->release) frame->lpVtbl->release(frame);
}

vst3::tresult viewQueryInterface(PlugView* view, const char* iid, void** obj) {
  // The out pointer is checked before the rest because it is cleared next, so that each later
  // refusal leaves null in it.
  if (obj == nullptr) return vst3::kInvalidArgument;
  *obj = nullptr;
  if (iid == nullptr || view == nullptr) return vst3::kInvalidArgument;
  // FUnknown gives the same address whichever face is asked, so the host can compare these
  // pointers to recognise one object.
  if (vst3::IidEqual(iid, vst3::kIID_FUnknown) || vst3::IidEqual(iid, vst3::kIID_IPlugView)) {
    *obj = view;
  } else if (vst3::IidEqual(iid, vst3::kIID_IPlugViewContentScaleSupport) && view->scalable) {
    *obj = &view->scale;
  } else {
    // The scale face is also refused here when the editor does not follow the content scale.
    return vst3::kNoInterface;
  }
  // This reference belongs to the caller, who has to release it through either face.
  plugViewAddRef(view);
  return vst3::kResultOk;
}

// IPlugView

vst3::tresult view_queryInterface(vst3::IPlugView* self, const vst3::TUID iid, void** obj) {
  return viewQueryInterface(self ? fromFace(self) : nullptr, iid, obj);
}
vst3::uint32 view_addRef(vst3::IPlugView* self) {
  return plugViewAddRef(self ? fromFace(self) : nullptr);
}
vst3::uint32 view_release(vst3::IPlugView* self) {
  return plugViewRelease(self ? fromFace(self) : nullptr);
}
vst3::tresult view_isPlatformTypeSupported(vst3::IPlugView* self, vst3::FIDString type) {
  return PlugViewSupportsPlatform(handleOf(self), type);
}
vst3::tresult view_attached(vst3::IPlugView* self, void* parent, vst3::FIDString type) {
  return PlugViewAttach(handleOf(self), parent, type);
}
vst3::tresult view_removed(vst3::IPlugView* self) { return PlugViewRemove(handleOf(self)); }
vst3::tresult view_onWheel(vst3::IPlugView* self, float distance) {
  return PlugViewWheel(handleOf(self), distance);
}
vst3::tresult view_onKeyDown(vst3::IPlugView* self, vst3::char16 key, vst3::int16 keyCode,
                             vst3::int16 modifiers) {
  return PlugViewKey(handleOf(self), key, keyCode, modifiers, true);
}
vst3::tresult view_onKeyUp(vst3::IPlugView* self, vst3::char16 key, vst3::int16 keyCode,
                           vst3::int16 modifiers) {
  return PlugViewKey(handleOf(self), key, keyCode, modifiers, false);
}
vst3::tresult view_getSize(vst3::IPlugView* self, vst3::ViewRect* size) {
  return PlugViewGetSize(handleOf(self), size);
}
vst3::tresult view_onSize(vst3::IPlugView* self, vst3::ViewRect* newSize) {
  return PlugViewResize(handleOf(self), newSize);
}
vst3::tresult view_onFocus(vst3::IPlugView* self, vst3::TBool state) {
  return PlugViewFocus(handleOf(self), state != 0);
}
vst3::tresult view_setFrame(vst3::IPlugView* self, vst3::IPlugFrame* frame) {
  if (self == nullptr) return vst3::kInvalidArgument;
  PlugView* view = fromFace(self);
  // Setting the same frame again changes no counts.
  if (frame == view->frame) return vst3::kResultOk;
  // The new frame is held before the former one is let go, and view->frame already names the new
  // one when the release runs host code. A null frame just clears the field.
  frameAddRef(frame);
  vst3::IPlugFrame* former = view->frame;
  view->frame = frame;
  frameRelease(former);
  return vst3::kResultOk;
}
vst3::tresult view_canResize(vst3::IPlugView* self) { return PlugViewCanResize(handleOf(self)); }
vst3::tresult view_checkSizeConstraint(vst3::IPlugView* self, vst3::ViewRect* rect) {
  return PlugViewConstrainSize(handleOf(self), rect);
}

// Slots are called by position, so the order must match IPlugViewVtbl.
constexpr vst3::IPlugViewVtbl kPlugViewVtbl = {
    view_queryInterface,
    view_addRef,
    view_release,
    view_isPlatformTypeSupported,
    view_attached,
    view_removed,
    view_onWheel,
    view_onKeyDown,
    view_onKeyUp,
    view_getSize,
    view_onSize,
    view_onFocus,
    view_setFrame,
    view_canResize,
    view_checkSizeConstraint,
};

// IPlugViewContentScaleSupport

vst3::tresult scale_queryInterface(vst3::IPlugViewContentScaleSupport* self, const vst3::TUID iid,
                                   void** obj) {
  return viewQueryInterface(fromFace(self), iid, obj);
}
vst3::uint32 scale_addRef(vst3::IPlugViewContentScaleSupport* self) {
  return plugViewAddRef(fromFace(self));
}
vst3::uint32 scale_release(vst3::IPlugViewContentScaleSupport* self) {
  return plugViewRelease(fromFace(self));
}
vst3::tresult scale_setContentScaleFactor(vst3::IPlugViewContentScaleSupport* self,
                                          vst3::IPlugViewContentScaleSupport::ScaleFactor factor) {
  // Unlike the other face's calls, this one finds the view through the back pointer; without a
  // view it passes handle 0.
  PlugView* view = fromFace(self);
  return PlugViewScale(view ? view->viewHandle : 0, factor);
}

constexpr vst3::IPlugViewContentScaleSupportVtbl kScaleVtbl = {
    scale_queryInterface,
    scale_addRef,
    scale_release,
    scale_setContentScaleFactor,
};

void destroyPlugView(PlugView* view) {
  // The runtime view goes first, while the frame and the owner are still held for anything it does
  // on its way out.
  PlugViewDestroy(view->viewHandle);
  frameRelease(view->frame);
  view->frame = nullptr;
  // The view held one reference to the instance; this may end it.
  vst3::IEditController* owner = view->owner;
  // The owner was copied to a local because its field is gone after this line, and its release
  // comes last because it may end the instance.
  delete view;
  if (owner && owner->lpVtbl && owner->lpVtbl->release) owner->lpVtbl->release(owner);
}

}  // namespace

vst3::uint32 plugViewAddRef(PlugView* view) {
  if (view == nullptr) return 0;
  // Relaxed order is enough: the caller already holds a reference, so the view cannot go away
  // during the increment.
  return view->references.fetch_add(1, std::memory_order_relaxed) + 1;
}

vst3::uint32 plugViewRelease(PlugView* view) {
  if (view == nullptr) return 0;
  // acq_rel: the final release must see every other owner's work.
  const uint32_t count = view->references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  // Only one thread can see the count reach 0, so the view is destroyed once. After that the local
  // count is all that may still be used.
  if (count == 0) destroyPlugView(view);
  return count;
}

vst3::IPlugView* createPlugView(vst3::IEditController* owner, InstanceHandle componentHandle) {
  // The empty braces zero the fields, so frame starts as null, which view_setFrame and
  // destroyPlugView rely on.
  auto* view = new (std::nothrow) PlugView{};
  if (view == nullptr) return nullptr;
  // The address of scalable goes along so that the runtime can say whether the scale face is to be
  // offered.
  view->viewHandle = EditControllerCreateView(componentHandle, view, &view->scalable);
  if (view->viewHandle == 0 || owner == nullptr) {
    // No owner reference or frame has been taken yet, so undoing the runtime view and the
    // allocation is enough here; destroyPlugView is not needed.
    if (view->viewHandle != 0) PlugViewDestroy(view->viewHandle);
    delete view;
    return nullptr;
  }
  view->iface = &kPlugViewVtbl;
  view->scale.iface = &kScaleVtbl;
  view->scale.view = view;
  view->owner = owner;
  view->references.store(1, std::memory_order_relaxed);
  // Paired with the owner release at the end of destroyPlugView.
  owner->lpVtbl->addRef(owner);
  return viewFace(view);
}

vst3::tresult requestPlugViewResize(PlugView* view, const vst3::ViewRect& rect) {
  if (view == nullptr) return vst3::kResultFalse;
  // The frame is kept in a local because the host may set another one during resizeView; the
  // release below must go to the frame that was held.
  vst3::IPlugFrame* frame = view->frame;
  if (frame == nullptr || frame->lpVtbl == nullptr || frame->lpVtbl->resizeView == nullptr) {
    return vst3::kResultFalse;
  }
  frameAddRef(frame);
  plugViewAddRef(view);
  // resizeView takes a mutable rectangle, so the host gets a copy and the caller's stays
  // unchanged.
  vst3::ViewRect proposed = rect;
  const vst3::tresult result = frame->lpVtbl->resizeView(frame, viewFace(view), &proposed);
  frameRelease(frame);
  // This may destroy the view, so nothing may touch it afterwards; the answer is already in a
  // local.
  plugViewRelease(view);
  return result;
}

}  // namespace orvane::bridge
