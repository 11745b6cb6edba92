// IPlugView (the editor window a controller creates), its content-scale face, and the host's
// IPlugFrame through which the view asks to be resized.
#pragma once

#include <cstddef>

#include "vst3/types.h"

namespace orvane::vst3 {

// Platform type of IPlugView::attached on Linux: `parent` carries an X11 window ID (an
// XEmbed-capable parent) in the pointer-sized value.
inline constexpr char8 kPlatformTypeX11EmbedWindowID[] = "X11EmbedWindowID";
inline constexpr char8 kPlatformTypeHWND[] = "HWND";
inline constexpr char8 kPlatformTypeNSView[] = "NSView";

namespace ViewType {
// View name passed to IEditController::createView.
inline constexpr char8 kEditor[] = "editor";
}  // namespace ViewType

// A rectangle in physical pixels on X11. Width = right - left, height = bottom - top.
struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};
static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4);
static_assert(offsetof(ViewRect, left) == 0 && offsetof(ViewRect, top) == 4 &&
              offsetof(ViewRect, right) == 8 && offsetof(ViewRect, bottom) == 12);

struct IPlugFrame;

struct IPlugViewVtbl;
struct IPlugView {
  const IPlugViewVtbl* lpVtbl;
};
struct IPlugViewVtbl {
  tresult (*queryInterface)(IPlugView* self, const TUID iid, void** obj);
  uint32 (*addRef)(IPlugView* self);
  uint32 (*release)(IPlugView* self);
  tresult (*isPlatformTypeSupported)(IPlugView* self, FIDString type);
  tresult (*attached)(IPlugView* self, void* parent, FIDString type);
  tresult (*removed)(IPlugView* self);
  tresult (*onWheel)(IPlugView* self, float distance);
  tresult (*onKeyDown)(IPlugView* self, char16 key, int16 keyCode, int16 modifiers);
  tresult (*onKeyUp)(IPlugView* self, char16 key, int16 keyCode, int16 modifiers);
  tresult (*getSize)(IPlugView* self, ViewRect* size);
  tresult (*onSize)(IPlugView* self, ViewRect* newSize);
  tresult (*onFocus)(IPlugView* self, TBool state);
  // frame may be null. On Linux the frame is queried for IRunLoop.
  tresult (*setFrame)(IPlugView* self, IPlugFrame* frame);
  tresult (*canResize)(IPlugView* self);                            // kResultTrue = resizable
  tresult (*checkSizeConstraint)(IPlugView* self, ViewRect* rect);  // adjusts rect in place
};
static_assert(sizeof(IPlugViewVtbl) == 15 * 8);
static_assert(offsetof(IPlugViewVtbl, attached) == 4 * 8);
static_assert(offsetof(IPlugViewVtbl, setFrame) == 12 * 8);
static_assert(offsetof(IPlugViewVtbl, checkSizeConstraint) == 14 * 8);

struct IPlugViewContentScaleSupportVtbl;
struct IPlugViewContentScaleSupport {
  using ScaleFactor = float;

  const IPlugViewContentScaleSupportVtbl* lpVtbl;
};
struct IPlugViewContentScaleSupportVtbl {
  tresult (*queryInterface)(IPlugViewContentScaleSupport* self, const TUID iid, void** obj);
  uint32 (*addRef)(IPlugViewContentScaleSupport* self);
  uint32 (*release)(IPlugViewContentScaleSupport* self);
  tresult (*setContentScaleFactor)(IPlugViewContentScaleSupport* self,
                                   IPlugViewContentScaleSupport::ScaleFactor factor);
};
static_assert(sizeof(IPlugViewContentScaleSupportVtbl) == 4 * 8);
static_assert(offsetof(IPlugViewContentScaleSupportVtbl, setContentScaleFactor) == 3 * 8);

// Host side: the view's window frame.
struct IPlugFrameVtbl;
struct IPlugFrame {
  const IPlugFrameVtbl* lpVtbl;
};
struct IPlugFrameVtbl {
  tresult (*queryInterface)(IPlugFrame* self, const TUID iid, void** obj);
  uint32 (*addRef)(IPlugFrame* self);
  uint32 (*release)(IPlugFrame* self);
  tresult (*resizeView)(IPlugFrame* self, IPlugView* view, ViewRect* newSize);
};
static_assert(sizeof(IPlugFrameVtbl) == 4 * 8);
static_assert(offsetof(IPlugFrameVtbl, resizeView) == 3 * 8);

}  // namespace orvane::vst3
