/*
 * Checks and forwards the calls an editor makes on its native window to the X11 backend. Open
 * validates the parent and size before it connects anything, and dispatch carries events the other
 * way, to the handler. The closed_ flag guards both directions: once it is set, calls no longer
 * reach the backend and events no longer reach the handler.
 */
#include "ui/native/window.h"

#include "ui/native/x11/window.h"

namespace orvane::ui::native {

Result<std::unique_ptr<Window>> Window::Open(std::string_view platform, uintptr_t parent,
                                             Options options) {
  const Size size = options.Size;
  // X window ids are 32 bits and sides 16 bits; anything else cannot be a parent or a size.
  if (parent == 0 || parent > UINT32_MAX || size.Width <= 0 || size.Height <= 0 ||
      size.Width > kMaxWindowSide || size.Height > kMaxWindowSide) {
    return {nullptr, NewError("native: invalid parent or size")};
  }
  if (platform != PlatformX11EmbedWindowID) return {nullptr, ErrUnsupported};
  // The Window comes first because the backend's open takes a pointer to it. If that open fails,
  // the Window is destroyed with backend_ still null, which Close allows for.
  std::unique_ptr<Window> window(new Window(std::move(options.Handler)));
  auto [backend, err] = x11Window::open(window.get(), uint32_t(parent), options);
  if (err) return {nullptr, err};
  window->backend_ = std::move(backend);
  return {std::move(window), {}};
}

Window::~Window() { Close(); }

Error Window::Resize(Size size) {
  if (closed_) return ErrClosed;
  if (size.Width <= 0 || size.Height <= 0 || size.Width > kMaxWindowSide ||
      size.Height > kMaxWindowSide) {
    return NewError("native: invalid size");
  }
  return backend_->resize(size);
}

Error Window::Present(const RGBAImage& image, Rect changed) {
  // A frame that arrives after closing is dropped as a success, while Resize reports ErrClosed.
  if (closed_) return {};
  return backend_->present(image, changed);
}

int Window::Pump(int limit) {
  if (closed_) return 0;
  return backend_->pump(limit);
}

bool Window::Alive() { return !closed_ && backend_->alive(); }

bool Window::Capture() { return !closed_ && backend_->capture(); }

void Window::ReleaseCapture() {
  if (!closed_) backend_->releaseCapture();
}

void Window::Focus() {
  if (!closed_) backend_->focus();
}

void Window::SetInput(InputMask mask) {
  if (!closed_) backend_->setInput(mask);
}

Error Window::SetClipboardText(std::string_view text) {
  if (closed_) return ErrClosed;
  return backend_->setClipboard(text);
}

Error Window::RequestPaste() {
  if (closed_) return ErrClosed;
  return backend_->requestPaste();
}

void Window::Close() {
  if (closed_) return;
  // Set before the backend closes, so a nested Close returns at once and an event raised while
  // closing is not delivered.
  closed_ = true;
  // The backend object stays until the window is destroyed, so a handler may
  // close the window from inside Pump.
  if (backend_) backend_->close();
}

void Window::dispatch(const Event& event) {
  if (!closed_ && handler_) handler_(*this, event);
}

}  // namespace orvane::ui::native
