// The window the ring modulator's editor draws into and takes its input from: the panel
// window's operations the editor uses, behind an interface so that the editor's logic runs
// against a scripted panel as well as against X11.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "ui/panel/event.h"

namespace orvane::ringmod {

class ringPanel {
 public:
  virtual ~ringPanel() = default;
  // Selects pointer hover and keyboard input.
  virtual void WatchInput() = 0;
  // The next event; false when there is none.
  virtual bool Next(ui::panel::Event& event) = 0;
  // Presents a whole RGBA frame of the panel's size.
  virtual void Draw(std::span<const uint8_t> rgba) = 0;
  // Presents only rows [top, bottom) of a whole frame whose other rows were presented before.
  virtual void DrawRows(std::span<const uint8_t> rgba, int, int) { Draw(rgba); }
  // False, with the old size kept, if the window refused.
  virtual bool Resize(int32_t width, int32_t height) = 0;
  virtual bool Alive() = 0;
  // Grabs the pointer for a drag; false if refused.
  virtual bool Capture() = 0;
  virtual void EndCapture() = 0;
  // Asks for the keyboard focus (from the embedder when there is one).
  virtual void Focus() = 0;
  // Offers `text` as the clipboard's content.
  virtual void SetClipboard(std::string_view) {}
  // Asks for the clipboard's text; it arrives as a Clipboard event.
  virtual void RequestPaste() {}
  // Repeated calls are harmless.
  virtual void Close() = 0;
};

// Opens a panel of width x height inside the host's window `parent`; null on failure.
using ringPanelOpener =
    std::function<std::unique_ptr<ringPanel>(uintptr_t parent, int32_t width, int32_t height)>;

// The name the editor's X11 window carries.
inline constexpr const char* ringEditorWindowName = "Ring Modulator Editor";

// Opens X11 panel windows named ringEditorWindowName.
ringPanelOpener ringX11PanelOpener();

}  // namespace orvane::ringmod
