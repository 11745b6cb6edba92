// The host's top-level X11 window that embeds a plug-in view as an XEmbed embedder: the view's
// parent window. It adopts the child window the plug-in creates in it, maps the child when the
// child's _XEMBED_INFO says "mapped", tells the child its embedder (XEMBED_EMBEDDED_NOTIFY) and
// its focus and activation, answers XEMBED_REQUEST_FOCUS, and notices WM_DELETE_WINDOW. It has
// its own X connection; every call happens on the thread that made it, and nothing blocks
// except the round trips named below.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "png_file.h"

namespace orvane::host {

class HostWindow {
 public:
  // Connects to `display` (empty: the DISPLAY environment variable) and maps a top-level window
  // of width × height named `title`.
  static Result<std::unique_ptr<HostWindow>> Open(int32_t width, int32_t height,
                                                  std::string_view title,
                                                  const std::string& display = "");
  ~HostWindow();  // destroys the window and closes the connection
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // The window id a view gets as its "X11EmbedWindowID" parent.
  uint32_t Id() const { return id_; }
  // The connection's descriptor, readable when events arrived.
  int Descriptor() const;
  // Handles every event already received, without waiting.
  void Pump();
  // One round trip, then Pump: afterwards every event caused by earlier requests (of any
  // client) has been handled.
  void Sync();
  // True once the window manager asked to close the window (WM_DELETE_WINDOW) or the
  // connection to the server broke.
  bool CloseRequested() const;
  // True once the connection to the server broke (the server went away).
  bool ConnectionLost() const;

  // Resizes the top-level window (not the child: the view resizes its own window).
  Error Resize(int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // The embedded client window, 0 while there is none.
  uint32_t Client() const { return client_; }
  // Whether the client announced _XEMBED_INFO, and the flags it gave (bit 0: mapped).
  bool ClientHasEmbedInfo() const { return clientInfo_; }
  uint32_t ClientEmbedFlags() const { return clientFlags_; }
  // Whether the client window is mapped, as the last MapNotify / UnmapNotify said.
  bool ClientMapped() const { return clientMapped_; }
  // XEMBED_REQUEST_FOCUS messages received from clients.
  int FocusRequests() const { return focusRequests_; }

  // The pixels of the client window (or of the top-level window while there is no client), at
  // its current size.
  Result<Image> Capture();

  // Simulates the window manager's close button: sends WM_DELETE_WINDOW to the window.
  void RequestClose();

 private:
  HostWindow() = default;
  void handle(const xcb_generic_event_t* event);
  void adopt(uint32_t window);
  void forget();
  void readEmbedInfo();
  void sendEmbed(uint32_t message, uint32_t detail, uint32_t data1, uint32_t data2);
  void tellFocus();

  xcb_connection_t* conn_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
  uint32_t id_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t atomEmbed_ = 0;
  uint32_t atomEmbedInfo_ = 0;
  uint32_t atomProtocols_ = 0;
  uint32_t atomDelete_ = 0;
  bool closeRequested_ = false;
  bool focused_ = false;

  uint32_t client_ = 0;
  bool clientInfo_ = false;
  uint32_t clientFlags_ = 0;
  bool clientMapped_ = false;
  int focusRequests_ = 0;
};

}  // namespace orvane::host
