// The editor's native child window: open inside the host's window, present
// RGBA frames, pump input events, capture the pointer, take focus, close.
// X11 is the only backend.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "ui/image.h"
#include "ui/native/event.h"

namespace orvane::ui::native {

inline constexpr Sentinel ErrUnsupported{"native: unsupported"};
inline constexpr Sentinel ErrParentGone{"native: parent window is gone"};
inline constexpr Sentinel ErrClosed{"native: window closed"};

// The VST3 platform type of an X11 parent window id, the only one supported.
inline constexpr std::string_view PlatformX11EmbedWindowID = "X11EmbedWindowID";

struct Size {
  int32_t Width = 0;
  int32_t Height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The largest width or height of an X window.
inline constexpr int32_t kMaxWindowSide = 65535;

using InputMask = uint8_t;
inline constexpr InputMask InputHover = 1;
inline constexpr InputMask InputKeyboard = 2;

class Window;
// Called from inside Pump for each event; the result is not used by the layer.
using Handler = std::function<bool(Window&, const Event&)>;

struct Options {
  native::Size Size;
  std::string Title;  // empty: no window name
  // Any non-zero mask selects keyboard, crossing and motion input; zero only buttons.
  InputMask Input = 0;
  native::Handler Handler;
  // The colour (0x00RRGGBB) the server fills the window with where no frame lies: a host that
  // makes the window larger than the frames shows it there.
  uint32_t Background = 0;
  // For hosts that run no event loop for the window: no events, frames shown as the
  // window background.
  bool X11Passive = false;
};

// What a platform implements. All calls come from the window's own thread.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual Error present(const RGBAImage& image, Rect changed) = 0;
  virtual Error resize(Size size) = 0;
  virtual int pump(int limit) = 0;
  virtual bool alive() = 0;
  virtual bool capture() = 0;
  virtual void releaseCapture() = 0;
  virtual void focus() = 0;
  virtual void setInput(InputMask mask) = 0;
  virtual Error setClipboard(std::string_view text) = 0;
  virtual Error requestPaste() = 0;
  virtual void close() = 0;
};

class Window {
 public:
  // Opens a child window of `parent` (an X11 window id for "X11EmbedWindowID"),
  // with its own connection to the display named by DISPLAY.
  static Result<std::unique_ptr<Window>> Open(std::string_view platform, uintptr_t parent,
                                              Options options);

  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();  // closes

  Error Resize(Size size);
  // Shows `image`, scaled to the window when sizes differ; `changed` is the part
  // of the image that differs from the last present. Nothing on a closed window.
  Error Present(const RGBAImage& image, Rect changed);
  // Handles up to `limit` queued X events (one server round trip) and returns how many.
  int Pump(int limit);
  bool Alive();
  bool Capture();  // grabs the pointer for a drag; false if refused
  void ReleaseCapture();
  void Focus();
  void SetInput(InputMask mask);
  // Offers `text` as the CLIPBOARD selection, served during Pump.
  Error SetClipboardText(std::string_view text);
  // Asks the CLIPBOARD owner for its text; the answer arrives as an EventClipboard.
  Error RequestPaste();
  // Closes the window and its connection once; later calls do nothing. A handler
  // may call it from inside Pump.
  void Close();
  bool Closed() const { return closed_; }

  // Hands `event` to the handler unless the window is closed or has none.
  void dispatch(const Event& event);

 private:
  explicit Window(native::Handler handler) : handler_(std::move(handler)) {}

  std::unique_ptr<Backend> backend_;
  native::Handler handler_;
  bool closed_ = false;
};

}  // namespace orvane::ui::native
