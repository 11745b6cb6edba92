// A plug-in view shown as a host shows it: in a top-level X11 window of its own (the XEmbed
// embedder), with a plug frame that resizes that window and confirms the size through the
// view's onSize, and a run loop on the real clock. Everything runs on the creating thread.
#pragma once

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "host_window.h"
#include "live_run_loop.h"
#include "vst3/plug_view.h"

namespace orvane::host {

class EditorHost {
 public:
  // Applies `scale` through IPlugViewContentScaleSupport when it is not 0, opens a host window
  // of the view's size on `display` (empty: DISPLAY), sets the frame and attaches the view as
  // "X11EmbedWindowID". Holds one reference to `view` until destruction.
  static Result<std::unique_ptr<EditorHost>> Open(vst3::IPlugView* view, std::string_view title,
                                                  float scale = 0, const std::string& display = "");
  // Removes the view, takes its frame away, releases it, then closes the window.
  ~EditorHost();
  EditorHost(const EditorHost&) = delete;
  EditorHost& operator=(const EditorHost&) = delete;

  // Runs timers, descriptor handlers and the window's events for `ms` milliseconds (negative:
  // until the window is asked to close); returns early once the window is asked to close or
  // `stop` (if given) becomes true.
  void Run(int ms, const volatile std::sig_atomic_t* stop = nullptr);

  HostWindow& Window() { return *window_; }
  LiveRunLoop& Loop() { return loop_; }
  vst3::IPlugView* View() const { return view_; }
  // Every rectangle the view asked for through resizeView, in order.
  const std::vector<vst3::ViewRect>& ResizeRequests() const { return requests_; }
  // Called with every later resize request as it arrives, before it is carried out.
  void SetResizeObserver(std::function<void(const vst3::ViewRect&)> observer) {
    resizeObserver_ = std::move(observer);
  }

 private:
  struct Frame {
    vst3::IPlugFrame iface;
    EditorHost* self;
  };
  static const vst3::IPlugFrameVtbl kFrameVtbl;

  EditorHost() = default;
  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize);

  Frame frame_{{&kFrameVtbl}, this};
  LiveRunLoop loop_;
  std::unique_ptr<HostWindow> window_;
  vst3::IPlugView* view_ = nullptr;
  bool attached_ = false;
  bool framed_ = false;
  std::vector<vst3::ViewRect> requests_;
  std::function<void(const vst3::ViewRect&)> resizeObserver_;
};

}  // namespace orvane::host
