/*
 * Adapts a ui::panel::Window to the ringPanel interface, so the editor's logic needs only the
 * interface. The opener creates the X11 window inside the host's parent and hands it to the
 * adapter, which owns it from then on. Calls are passed straight on, those for the clipboard to
 * the native window.
 */
#include "ringmod/editor/ring_panel.h"

#include <utility>

#include "ringmod/artwork/panel_color.h"
#include "ui/panel/window.h"

namespace orvane::ringmod {
namespace {

// What a host that makes the window larger than the picture shows beside it: the panel colour,
// which the picture's grained edge varies around.
constexpr uint32_t panelBackground =
    uint32_t{panelRed} << 16 | uint32_t{panelGreen} << 8 | panelBlue;

class x11Panel final : public ringPanel {
 public:
  explicit x11Panel(std::unique_ptr<ui::panel::Window> window) : window_(std::move(window)) {}

  void WatchInput() override { window_->WatchInput(); }
  bool Next(ui::panel::Event& event) override { return window_->Next(event); }
  void Draw(std::span<const uint8_t> rgba) override { window_->Draw(rgba); }
  // Replaces the interface's default, which presents the whole frame, so only the given rows are
  // presented; `rgba` is still the whole frame.
  void DrawRows(std::span<const uint8_t> rgba, int top, int bottom) override {
    window_->Draw(rgba, top, bottom);
  }
  bool Resize(int32_t width, int32_t height) override { return window_->Resize(width, height); }
  bool Alive() override { return window_->Alive(); }
  bool Capture() override { return window_->Capture(); }
  void EndCapture() override { window_->EndCapture(); }
  void Focus() override { window_->Focus(); }
  void SetClipboard(std::string_view text) override {
    (void)window_->Native().SetClipboardText(text);
  }
  void RequestPaste() override { (void)window_->Native().RequestPaste(); }
  void Close() override { window_->Close(); }

 private:
  std::unique_ptr<ui::panel::Window> window_;
};

}  // namespace

ringPanelOpener ringX11PanelOpener() {
  return [](uintptr_t parent, int32_t width, int32_t height) -> std::unique_ptr<ringPanel> {
    std::unique_ptr<ui::panel::Window> window =
        ui::panel::Window::OpenX11(parent, width, height, ringEditorWindowName, panelBackground);
    // Without this test the adapter would hold a null window and its first forwarded call would
    // dereference it.
    if (!window) return nullptr;
    return std::make_unique<x11Panel>(std::move(window));
  };
}

}  // namespace orvane::ringmod
