// A private X server for tests, and a plain xcb client that plays the host:
// it makes parent windows, reads back what the window layer drew, and sends
// input.
#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::ui::testing {

// Xvfb on a display number it picks itself.
class XvfbServer {
 public:
  // Whether an Xvfb binary is installed.
  static bool Available();
  // Starts `Xvfb -screen 0 <screen>`; false (with a message in `error`) on failure.
  bool Start(const std::string& screen, std::string& error);
  ~XvfbServer() { Stop(); }
  void Stop();  // terminates and waits
  void Kill();  // SIGKILL and wait, as a crashing server
  const std::string& Display() const { return display_; }
  // Points DISPLAY at this server.
  void Export() const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool Ok() const { return conn_ != nullptr && xcb_connection_has_error(conn_) == 0; }
  xcb_connection_t* Conn() const { return conn_; }
  const xcb_screen_t& Screen() const { return *screen_; }

  // A mapped top-level window at (x, y) of the root, selecting `eventMask`.
  uint32_t CreateParent(int x, int y, int width, int height, uint32_t eventMask = 0,
                        uint16_t windowClass = XCB_WINDOW_CLASS_INPUT_OUTPUT);
  void Destroy(uint32_t window);
  // The children of `window`, bottom to top.
  std::vector<uint32_t> Children(uint32_t window);
  uint32_t Atom(const std::string& name);
  struct Property {
    uint32_t type = 0;
    int format = 0;
    std::vector<uint8_t> bytes;
  };
  Property GetProperty(uint32_t window, uint32_t property);
  // ZPixmap bytes of a rectangle of `window`, and the pixmap format's bits per pixel.
  std::vector<uint8_t> GetImage(uint32_t window, int width, int height, int* bitsPerPixel);
  // A round trip: everything sent before has been handled by the server.
  void Sync();
  // Fake input through XTest, then Sync.
  void FakeMotion(int rootX, int rootY);
  void FakeButton(int button, bool press);
  void FakeKey(int keycode, bool press);
  // The first keycode whose first keysym is `keysym`, 0 if none.
  int Keycode(uint32_t keysym);
  // Sends a 32-byte event to `window` with an empty event mask (it goes to the
  // window's creator).
  void SendEvent(uint32_t window, const void* event, uint32_t eventMask = 0);
  // Waits up to about a second for an event of `type` (without the sent bit);
  // false if none came.
  bool WaitForEvent(uint8_t type, std::vector<uint8_t>& event);

 private:
  xcb_connection_t* conn_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
};

}  // namespace orvane::ui::testing
