// A host's plug frame for tests: resizeView confirms an accepted size at once through the
// view's onSize, as hosts do, and the frame offers a run loop when it was given one. The
// object belongs to its creator; its reference count is only counted.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "run_loop.h"
#include "vst3/plug_view.h"

namespace orvane::host {

class PlugFrame {
 public:
  // Without a run loop, queryInterface for IRunLoop answers kNoInterface.
  explicit PlugFrame(RunLoop* loop = nullptr);
  PlugFrame(const PlugFrame&) = delete;
  PlugFrame& operator=(const PlugFrame&) = delete;

  vst3::IPlugFrame* face() { return &face_.iface; }

  // What resizeView answers from now on. Only kResultOk calls the view's onSize first.
  void SetResizeResult(vst3::tresult result) { resizeResult_ = result; }
  // Every rectangle the view asked for, in order.
  const std::vector<vst3::ViewRect>& ResizeRequests() const { return requests_; }
  // What the view's onSize answered to the last accepted request.
  vst3::tresult LastOnSizeResult() const { return lastOnSize_; }
  uint32_t References() const { return references_.load(); }

 private:
  struct Face {
    vst3::IPlugFrame iface;
    PlugFrame* self;
  };
  static PlugFrame* of(vst3::IPlugFrame* face);
  static const vst3::IPlugFrameVtbl kVtbl;

  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize);

  Face face_;
  RunLoop* loop_;
  // Counted only; the plug-in may take and drop references from any thread.
  std::atomic<uint32_t> references_{0};
  std::vector<vst3::ViewRect> requests_;
  vst3::tresult resizeResult_ = vst3::kResultOk;
  vst3::tresult lastOnSize_ = vst3::kResultOk;
};

}  // namespace orvane::host
