// The plug view as the host holds it: one plain allocation with the IPlugView face and the
// IPlugViewContentScaleSupport face and one count for both. It knows its runtime counterpart,
// the editor view bridge, only by handle, and it holds one reference to the instance's
// controller face (so the instance outlives the controller while the host keeps the view) and
// one to the host's frame while one is set.
#pragma once

#include <atomic>
#include <cstdint>

#include "bridge/instance_table.h"
#include "vst3/edit_controller.h"
#include "vst3/plug_view.h"

namespace orvane::bridge {

// The handle of an editor view bridge; never 0 in a live view.
using ViewHandle = uintptr_t;

struct PlugView;

struct ViewScale {
  const vst3::IPlugViewContentScaleSupportVtbl* iface;
  PlugView* view;
};

struct PlugView {
  const vst3::IPlugViewVtbl* iface;
  ViewScale scale;
  // One count for both faces; changed by any host thread, the last release destroys the view.
  std::atomic<uint32_t> references;
  ViewHandle viewHandle;
  vst3::IEditController* owner;  // holds one reference
  vst3::IPlugFrame* frame;       // null, or holds one reference
  vst3::TBool scalable;          // the editor follows the content scale
};

// The "editor" view of the instance `componentHandle`, made on `owner`, with one reference for
// the caller; null when the instance offers no editor or memory runs out.
vst3::IPlugView* createPlugView(vst3::IEditController* owner, InstanceHandle componentHandle);

// Asks the host's frame to resize `view` to `rect`: the host's answer, or kResultFalse without
// a frame. Holds a reference on the frame and on the view during the call, so a view that the
// host dropped meanwhile is destroyed here, after the call.
vst3::tresult requestPlugViewResize(PlugView* view, const vst3::ViewRect& rect);

vst3::uint32 plugViewAddRef(PlugView* view);
vst3::uint32 plugViewRelease(PlugView* view);

}  // namespace orvane::bridge
