// One X server connection and what the window layer learns from it: the
// parent's screen and visual, the request budget, the keyboard map, the atoms
// and the windows that events are routed to. Each window has its own.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "base/error.h"
#include "ui/native/pixfmt/visual.h"
#include "ui/native/x11/keymap.h"

namespace orvane::ui::native {

class x11Window;

// Frees what libxcb hands out (replies, errors, events).
struct xcbFree {
  void operator()(void* p) const { free(p); }
};
template <class T>
using xcbReply = std::unique_ptr<T, xcbFree>;

inline constexpr uint8_t xcbErrorWindow = 3;
inline constexpr uint8_t xcbErrorDrawable = 9;

// The connection ended (the server went away or refused a request).
inline constexpr Sentinel errConnectionLost{"native: X11 connection lost"};
// No more resource ids, or the connection is closed.
inline constexpr Sentinel errEndOfStream{"native: X11 connection: end of stream"};

struct x11Atoms {
  xcb_atom_t embed = 0;      // _XEMBED
  xcb_atom_t embedInfo = 0;  // _XEMBED_INFO
  xcb_atom_t clipboard = 0;  // CLIPBOARD
  xcb_atom_t utf8 = 0;       // UTF8_STRING
  xcb_atom_t targets = 0;    // TARGETS
  xcb_atom_t paste = 0;      // ORVANE_NATIVE_PASTE
  xcb_atom_t wmName = XCB_ATOM_WM_NAME;
};

struct x11Display {
  x11Display() = default;
  x11Display(const x11Display&) = delete;
  x11Display& operator=(const x11Display&) = delete;
  ~x11Display() { disconnect(); }
  void disconnect();

  xcb_connection_t* conn = nullptr;
  const xcb_screen_t* screen = nullptr;  // inside the connection's setup
  pixfmt::Visual visual;
  uint32_t visualID = 0;
  uint8_t depth = 0;
  uint32_t colormap = 0;
  int maxRows = 0;  // image bytes that fit in one request
  x11Keymap keymap;
  x11Atoms atoms;
  std::map<uint32_t, x11Window*> windows;
};

// The text of a failed request.
Error x11RequestError(std::string_view request, const xcb_generic_error_t* error);

// Connects to the display named by DISPLAY.
Error x11Connect(x11Display& display);

// The pixel format of `visualID` at `depth` on `screen`; it must be TrueColor.
Result<pixfmt::Visual> findVisual(const xcb_setup_t* setup, const xcb_screen_t* screen,
                                  uint32_t visualID, uint8_t depth);

// Reads the keyboard and modifier mappings into `keymap`. When the keyboard
// mapping fails, `keymap` stays as it was; when only the modifier mapping
// fails, the new keysyms stay and the modifier fields are cleared.
Error loadKeymap(xcb_connection_t* conn, x11Keymap& keymap);

// Interns the six atoms with all requests sent before the first reply is read;
// an atom whose request fails stays 0.
void internAtoms(xcb_connection_t* conn, x11Atoms& atoms);

}  // namespace orvane::ui::native
