// The X11 backend of a native window: an InputOutput child of the host's
// window on a connection of its own, speaking XEmbed as the embedded client.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/native/window.h"
#include "ui/native/x11/display.h"

namespace orvane::ui::native {

// Event classes selected on the window.
inline constexpr uint32_t x11BaseEvents = 0x22A00C;  // buttons, button motion, exposure,
                                                     // structure, focus
inline constexpr uint32_t x11InputEvents = 0x73;     // keys, crossing, pointer motion
inline constexpr uint32_t x11SizeMask = 12;          // ConfigureWindow width | height

class x11Window final : public Backend {
 public:
  // Opens the child window of `parent` for `w`; on failure nothing is left behind.
  static Result<std::unique_ptr<x11Window>> open(Window* w, uint32_t parent,
                                                 const Options& options);
  ~x11Window() override;

  Error present(const RGBAImage& image, Rect changed) override;
  Error resize(Size size) override;
  int pump(int limit) override;
  bool alive() override;
  bool capture() override;
  void releaseCapture() override;
  void focus() override;
  void setInput(InputMask mask) override;
  Error setClipboard(std::string_view text) override;
  Error requestPaste() override;
  void close() override;

 private:
  friend void translateEvent(x11Display& d, const xcb_generic_event_t* event);

  x11Window(Window* w, const Options& options);
  Error openChild(uint32_t parent, const Options& options);
  uint32_t eventMask() const;
  // Uploads rows y0..y1 of `frame` to `drawable`, cut to fit the request limit.
  Error put(uint32_t drawable, int y0, int y1);
  Error presentBackground();
  // A failed checked request of a passive window: Window and Drawable errors,
  // and a lost connection, mean the window is gone.
  Error passiveFailure(std::string_view request, xcb_generic_error_t* error);
  Error checkPassive(std::string_view request, xcb_void_cookie_t cookie);
  void discardEvents();
  // Reports a lost connection once as a destroyed window.
  int connectionLost();
  void dispatch(const Event& event);

  // Event handling, called by translateEvent for this window.
  void onExpose();
  void onDestroyed();
  void onClientMessage(const xcb_client_message_event_t* message);
  void onSelectionRequest(const xcb_selection_request_event_t* request);
  void onSelectionNotify(const xcb_selection_notify_event_t* notify);

  std::unique_ptr<x11Display> d_;
  Window* w_;
  uint32_t id_ = 0;
  uint32_t gc_ = 0;
  int width_ = 0;
  int height_ = 0;
  InputMask input_ = 0;
  bool dead_ = false;
  bool passive_ = false;
  bool destroyReported_ = false;
  std::vector<uint8_t> frame_;  // the whole window in the visual's format
  bool frameOK_ = false;        // frame_ is complete and has been shown
  uint32_t embedder_ = 0;
  std::string copied_;
  uint32_t pasteRequestor_ = 0;
  xcb_atom_t pasteTarget_ = 0;
};

// Routes one event of the display to its window and handles it.
void translateEvent(x11Display& d, const xcb_generic_event_t* event);

}  // namespace orvane::ui::native
