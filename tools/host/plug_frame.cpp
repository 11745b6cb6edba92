/*
 * Answers a plug-in's IPlugFrame calls and records them for a test to inspect. Calls arrive
 * through kVtbl with only the interface pointer, which of() turns back into the PlugFrame. Resize
 * requests are then logged and, if accepted, confirmed through the view's onSize before resizeView
 * returns.
 */
#include "plug_frame.h"

#include "vst3/iids.h"

namespace orvane::host {

const vst3::IPlugFrameVtbl PlugFrame::kVtbl = {
    [](vst3::IPlugFrame* self, const vst3::TUID iid, void** obj) -> vst3::tresult {
      if (obj == nullptr) return vst3::kInvalidArgument;
      *obj = nullptr;
      PlugFrame* frame = of(self);
      if (vst3::IidEqual(iid, vst3::kIID_FUnknown) || vst3::IidEqual(iid, vst3::kIID_IPlugFrame)) {
        frame->references_.fetch_add(1);
        *obj = self;
        return vst3::kResultOk;
      }
      // The run loop is a separate object, so the reference is added to it and not to the frame.
      if (vst3::IidEqual(iid, vst3::kIID_IRunLoop) && frame->loop_ != nullptr) {
        vst3::IRunLoop* loop = frame->loop_->face();
        loop->lpVtbl->addRef(loop);
        *obj = loop;
        return vst3::kResultOk;
      }
      return vst3::kNoInterface;
    },
    [](vst3::IPlugFrame* self) -> vst3::uint32 { return of(self)->references_.fetch_add(1) + 1; },
    [](vst3::IPlugFrame* self) -> vst3::uint32 { return of(self)->references_.fetch_sub(1) - 1; },
    [](vst3::IPlugFrame* self, vst3::IPlugView* view, vst3::ViewRect* newSize) {
      return of(self)->resizeView(view, newSize);
    },
};

PlugFrame::PlugFrame(RunLoop* loop) : face_{{&kVtbl}, this}, loop_(loop) {}

// The cast relies on iface being the first member of Face.
PlugFrame* PlugFrame::of(vst3::IPlugFrame* face) { return reinterpret_cast<Face*>(face)->self; }

vst3::tresult PlugFrame::resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) {
  if (view == nullptr || newSize == nullptr) return vst3::kInvalidArgument;
  // Logged before the answer is chosen, so refused requests appear too, and one made from within
  // onSize follows the request that caused it.
  requests_.push_back(*newSize);
  if (resizeResult_ != vst3::kResultOk) return resizeResult_;
  // The host resizes its window and then tells the view its new size.
  vst3::ViewRect confirmed = *newSize;
  lastOnSize_ = view->lpVtbl->onSize(view, &confirmed);
  return vst3::kResultOk;
}

}  // namespace orvane::host
