/*
 * Translates the native layer's events into integer-coded panel events and holds them in a queue
 * until the editor asks for one. The handler installed by OpenX11 runs handle, which appends to
 * queue_; Next takes from the front and pumps once the queue is empty. The stored width and height
 * set how many bytes Draw needs, so they change only after the native window has accepted a
 * Resize.
 */
#include "ui/panel/window.h"

#include <algorithm>
#include <utility>

namespace orvane::ui::panel {

namespace {

Event pointer(int kind, const native::Event& from, int button) {
  Event event;
  event.Kind = kind;
  event.X = static_cast<int>(from.X);
  event.Y = static_cast<int>(from.Y);
  event.Button = button;
  event.Modifiers = from.RawState;
  return event;
}

}  // namespace

std::unique_ptr<Window> Window::OpenX11(uintptr_t parent, int32_t width, int32_t height,
                                        std::string_view name, uint32_t background) {
  std::unique_ptr<Window> window(new Window(width, height));
  native::Options options;
  options.Size = {width, height};
  options.Title = std::string(name);
  options.Input = 0;
  options.Background = background;
  // The handler keeps a raw pointer, which stays valid because the Window is on the heap:
  // returning the unique_ptr moves ownership, not the object. handle uses queue_ and physicalKeys_
  // but not native_, which is null until Open has succeeded.
  Window* self = window.get();
  options.Handler = [self](native::Window&, const native::Event& event) {
    return self->handle(event);
  };
  auto [opened, err] =
      native::Window::Open(native::PlatformX11EmbedWindowID, parent, std::move(options));
  if (err) return nullptr;
  window->native_ = std::move(opened);
  return window;
}

Window::~Window() { Close(); }

void Window::WatchInput() { native_->SetInput(native::InputHover | native::InputKeyboard); }

bool Window::Next(Event& event) {
  if (queue_.empty()) {
    // Reached with an empty queue, so events queued before the window closed are still delivered.
    if (native_->Closed() || native_->Pump(1) == 0) {
      event = Event{};
      return false;
    }
  }
  // The pump did something but handle queued nothing, as for a key release without physical keys.
  // Returning true lets a polling loop go on to the events behind it.
  if (queue_.empty()) {
    event = Event{};
    event.Kind = NoEvent;
    return true;
  }
  event = std::move(queue_.front());
  queue_.pop_front();
  return true;
}

void Window::Draw(std::span<const uint8_t> rgba) { Draw(rgba, 0, height_); }

void Window::Draw(std::span<const uint8_t> rgba, int top, int bottom) {
  const size_t need = size_t(width_) * size_t(height_) * 4;
  if (rgba.size() < need || native_->Closed()) return;
  ui::RGBAImage image{rgba.first(need), width_ * 4, MakeRect(0, 0, width_, height_)};
  // The order matters: bottom is clamped against the clamped top, so in a window 100 high a
  // reversed range of 30 to 10 becomes the empty range 30 to 30.
  top = std::clamp(top, 0, height_);
  bottom = std::clamp(bottom, top, height_);
  // A lost window shows up in Alive and as a Destroy event.
  (void)native_->Present(image, MakeRect(0, top, width_, bottom));
}

bool Window::Resize(int32_t width, int32_t height) {
  if (native_->Resize({width, height})) return false;
  width_ = width;
  height_ = height;
  return true;
}

bool Window::Alive() { return native_->Alive(); }

bool Window::Capture() { return native_->Capture(); }

void Window::EndCapture() { native_->ReleaseCapture(); }

void Window::Focus() { native_->Focus(); }

void Window::CloseMenu() {
  // No menu is ever opened by this system's editors.
}

void Window::Close() {
  CloseMenu();
  // native_ is still null when OpenX11 fails and drops the half-built Window.
  if (native_) native_->Close();
}

bool Window::handle(const native::Event& from) {
  Event event;
  switch (from.Kind) {
    case native::EventExpose:
      event.Kind = Expose;
      break;
    case native::EventPointerDown:
      event = pointer(Press, from, int(from.RawButton));
      break;
    case native::EventPointerUp:
      event = pointer(Release, from, int(from.RawButton));
      break;
    case native::EventPointerMove:
      event = pointer(Motion, from, 0);
      break;
    case native::EventPointerEnter:
      event = pointer(Enter, from, 0);
      break;
    case native::EventPointerLeave:
      event = pointer(Leave, from, 0);
      break;
    case native::EventWheel:
      // A wheel step is a press and release of the X wheel button.
      queue_.push_back(pointer(Press, from, int(from.RawButton)));
      // Both are queued at once, so the call of Next that follows the press returns the release
      // without pumping.
      queue_.push_back(pointer(Release, from, int(from.RawButton)));
      return true;
    case native::EventFocusOut:
      event.Kind = Blur;
      break;
    case native::EventFocusIn:
      event.Kind = FocusIn;
      break;
    case native::EventDestroyed:
      event.Kind = Destroy;
      break;
    case native::EventClipboard:
      event.Kind = Clipboard;
      event.Text = from.Text;
      event.HasText = from.Ok;
      break;
    case native::EventKeyDown:
    case native::EventKeyUp:
      if (from.Kind == native::EventKeyUp && !physicalKeys_) return false;
      event.Kind = from.Kind == native::EventKeyDown ? KeyDown : KeyUp;
      event.Key = from.RawKey;
      event.Modifiers = from.RawState;
      if (physicalKeys_) event.Keycode = from.X11Keycode();
      break;
    default:
      return false;
  }
  queue_.push_back(std::move(event));
  return true;
}

}  // namespace orvane::ui::panel
