// The panel window: an embedded X11 window whose events editors poll from
// their timer tick, and which shows the whole RGBA frame they paint.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string_view>

#include "ui/native/window.h"
#include "ui/panel/event.h"

namespace orvane::ui::panel {

class Window {
 public:
  // A child window of the X11 window `parent`, or null if it cannot be opened.
  // `background` (0x00RRGGBB) fills what lies beyond the frames when the host makes the window
  // larger.
  static std::unique_ptr<Window> OpenX11(uintptr_t parent, int32_t width, int32_t height,
                                         std::string_view name, uint32_t background = 0);

  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();  // closes

  // Selects pointer hover and keyboard input.
  void WatchInput();
  // Takes the next event, pumping at most one X event (one server round trip)
  // when the queue is empty; false when there is none.
  bool Next(Event& event);
  // Presents a width × height RGBA frame; a shorter buffer is ignored.
  void Draw(std::span<const uint8_t> rgba);
  // The same, where only rows [top, bottom) differ from the frame presented last.
  void Draw(std::span<const uint8_t> rgba, int top, int bottom);
  // False, with the old size kept, if the window refused.
  bool Resize(int32_t width, int32_t height);
  bool Alive();
  bool Capture();
  void EndCapture();
  void Focus();
  void CloseMenu();
  // Closes the window; repeated calls are harmless.
  void Close();

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Key events carry X keycodes and key releases are reported.
  void SetPhysicalKeys(bool on) { physicalKeys_ = on; }
  // The window layer's window, for what the panel does not wrap (the clipboard).
  native::Window& Native() { return *native_; }

 private:
  Window(int32_t width, int32_t height) : width_(width), height_(height) {}
  bool handle(const native::Event& event);

  std::unique_ptr<native::Window> native_;
  std::deque<Event> queue_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool physicalKeys_ = false;
};

}  // namespace orvane::ui::panel
