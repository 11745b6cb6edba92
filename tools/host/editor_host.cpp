/*
 * Shows a plug-in view inside a host window and drives it until a time limit, a close request or a
 * stop flag ends the run. Open() takes its steps in a fixed order: scale, platform check, size,
 * window, frame, attach. A failure returns an error and leaves the destructor to undo what was
 * done. The view calls back through the frame's function table, either for the run loop or for
 * resizeView(), which changes the window and then confirms the size. Run() alternates between the
 * loop and the window's events.
 */
#include "editor_host.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "vst3/iids.h"

namespace orvane::host {
namespace {

// The shortest text that reads back as the same 32-bit float ("0.4", not "0.4000000059604645").
std::string floatText(float value) {
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("?");
}

}  // namespace

const vst3::IPlugFrameVtbl EditorHost::kFrameVtbl = {
    [](vst3::IPlugFrame* self, const vst3::TUID iid, void** obj) -> vst3::tresult {
      if (obj == nullptr) return vst3::kInvalidArgument;
      *obj = nullptr;
      EditorHost* host = reinterpret_cast<Frame*>(self)->self;
      if (vst3::IidEqual(iid, vst3::kIID_FUnknown) || vst3::IidEqual(iid, vst3::kIID_IPlugFrame)) {
        *obj = self;
        return vst3::kResultOk;
      }
      if (vst3::IidEqual(iid, vst3::kIID_IRunLoop)) {
        // The loop is handed out with a reference added, since the caller releases what a query
        // gave it.
        vst3::IRunLoop* loop = host->loop_.face();
        loop->lpVtbl->addRef(loop);
        *obj = loop;
        return vst3::kResultOk;
      }
      return vst3::kNoInterface;
    },
    // The frame lives as long as its host, which takes the frame away from the view before it
    // goes; its count is not kept.
    [](vst3::IPlugFrame*) -> vst3::uint32 { return 1; },
    [](vst3::IPlugFrame*) -> vst3::uint32 { return 1; },
    [](vst3::IPlugFrame* self, vst3::IPlugView* view, vst3::ViewRect* newSize) {
      return reinterpret_cast<Frame*>(self)->self->resizeView(view, newSize);
    },
};

Result<std::unique_ptr<EditorHost>> EditorHost::Open(vst3::IPlugView* view, std::string_view title,
                                                     float scale, const std::string& display) {
  if (view == nullptr) return {nullptr, NewError("no view to show")};
  // The host is owned from here on, so each early return below runs the destructor, which undoes
  // only what view_, framed_ and attached_ say was done.
  std::unique_ptr<EditorHost> host(new EditorHost());
  view->lpVtbl->addRef(view);
  host->view_ = view;

  // Scaling comes before getSize so that the size read below can already reflect it.
  if (scale != 0) {
    if (!std::isfinite(scale) || scale < 0) {
      return {nullptr, Errorf("invalid content scale factor %s", floatText(scale))};
    }
    void* face = nullptr;
    if (view->lpVtbl->queryInterface(view, vst3::kIID_IPlugViewContentScaleSupport.data(), &face) !=
            vst3::kResultOk ||
        face == nullptr) {
      return {nullptr, NewError("the view does not support content scaling")};
    }
    auto* scaling = static_cast<vst3::IPlugViewContentScaleSupport*>(face);
    const vst3::tresult result = scaling->lpVtbl->setContentScaleFactor(scaling, scale);
    scaling->lpVtbl->release(scaling);
    if (result != vst3::kResultOk) {
      return {nullptr, Errorf("the view refused the content scale factor %s (result %d)",
                              floatText(scale), result)};
    }
  }
  if (view->lpVtbl->isPlatformTypeSupported(view, vst3::kPlatformTypeX11EmbedWindowID) !=
      vst3::kResultTrue) {
    return {nullptr, NewError("the view does not support X11 embedding (\"X11EmbedWindowID\")")};
  }
  vst3::ViewRect rect{};
  if (view->lpVtbl->getSize(view, &rect) != vst3::kResultOk) {
    return {nullptr, NewError("the view did not report its size")};
  }
  // Widened first because a 32-bit subtraction can overflow: right 2147483647 and left -1 give
  // 2147483648.
  const int64_t width = int64_t(rect.right) - rect.left;
  const int64_t height = int64_t(rect.bottom) - rect.top;
  if (width < 1 || height < 1 || width > 32767 || height > 32767) {
    return {nullptr, Errorf("the view reports an unusable size %dx%d", width, height)};
  }
  auto [window, err] = HostWindow::Open(int32_t(width), int32_t(height), title, display);
  if (err) return {nullptr, err};
  host->window_ = std::move(window);

  // Window and frame are in place before attached(), because the view may ask for the run loop or
  // a resize from within that call.
  view->lpVtbl->setFrame(view, &host->frame_.iface);
  host->framed_ = true;
  const vst3::tresult attached =
      view->lpVtbl->attached(view, reinterpret_cast<void*>(uintptr_t(host->window_->Id())),
                             vst3::kPlatformTypeX11EmbedWindowID);
  if (attached != vst3::kResultOk) {
    return {nullptr, Errorf("the view refused to attach (result %d)", attached)};
  }
  // Set only after success, so that the destructor does not call removed() on a view that refused
  // the window.
  host->attached_ = true;
  host->window_->Sync();
  return {std::move(host), {}};
}

EditorHost::~EditorHost() {
  if (view_ != nullptr) {
    if (attached_) view_->lpVtbl->removed(view_);
    if (framed_) view_->lpVtbl->setFrame(view_, nullptr);
    view_->lpVtbl->release(view_);
  }
  // The window goes after the view removed its child from it.
  window_.reset();
}

vst3::tresult EditorHost::resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) {
  if (view == nullptr || newSize == nullptr || view != view_) return vst3::kInvalidArgument;
  // Stored and reported ahead of the size check, so refused rectangles show up in ResizeRequests()
  // too.
  requests_.push_back(*newSize);
  if (resizeObserver_) resizeObserver_(*newSize);
  const int64_t width = int64_t(newSize->right) - newSize->left;
  const int64_t height = int64_t(newSize->bottom) - newSize->top;
  if (width < 1 || height < 1 || width > 32767 || height > 32767 || !window_) {
    return vst3::kInvalidArgument;
  }
  const int32_t oldWidth = window_->Width();
  const int32_t oldHeight = window_->Height();
  if (window_->Resize(int32_t(width), int32_t(height))) return vst3::kResultFalse;
  // The host resizes its window first and then tells the view its new size.
  vst3::ViewRect confirmed{0, 0, int32_t(width), int32_t(height)};
  // If the view turns the size down, the window goes back to its former one and the two stay in
  // step.
  if (view->lpVtbl->onSize(view, &confirmed) != vst3::kResultOk) {
    (void)window_->Resize(oldWidth, oldHeight);
    return vst3::kResultFalse;
  }
  return vst3::kResultOk;
}

void EditorHost::Run(int ms, const volatile std::sig_atomic_t* stop) {
  using Clock = LiveRunLoop::Clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
  // Events XCB has already read into its queue would not make the descriptor readable, so they are
  // handled before the first wait.
  window_->Pump();
  while (!window_->CloseRequested() && (stop == nullptr || !*stop)) {
    int wait = 1000;
    if (ms >= 0) {
      // Rounding up keeps a last fraction of a millisecond from becoming a zero wait or an early
      // end: 0.4 ms left gives 1. With ms 2500 and no wake-ups the waits are about 1000, 1000 and
      // 500, and the stop flag is looked at between them.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) break;
      wait = left < wait ? int(left) : wait;
    }
    loop_.RunOnce(window_->Descriptor(), wait);
    window_->Pump();
  }
}

}  // namespace orvane::host
