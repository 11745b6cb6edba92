/*
 * Runs a private Xvfb process and talks to it as an ordinary X client, independently of the window
 * code being tested. Start launches the server and waits until it names its display, Export puts
 * that name into DISPLAY for code that connects by environment, and Stop or Kill ends the process.
 * An XClient then creates host windows, injects input and reads server state back. Its calls that
 * change something finish with Sync, so the effect is in place for other connections when they
 * return. Queries turn a missing reply into an empty or zero result.
 */
#include "xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace orvane::ui::testing {

namespace {

const char* xvfbPath() {
  // Looks in fixed places and takes the first executable one; PATH is not searched. With no match
  // Available is false and the tests skip.
  static const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb", "/bin/Xvfb"};
  for (const char* path : candidates) {
    if (access(path, X_OK) == 0) return path;
  }
  return nullptr;
}

// Owns a reply that xcb allocated with malloc and frees it at the end of the scope, on early
// returns too. It must not be copied, since both copies would free the same pointer. A null reply
// is allowed and tests as false.
template <class T>
struct Freed {
  T* p;
  ~Freed() { free(p); }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

}  // namespace

bool XvfbServer::Available() { return xvfbPath() != nullptr; }

bool XvfbServer::Start(const std::string& screen, std::string& error) {
  const char* path = xvfbPath();
  if (path == nullptr) {
    error = "Xvfb is not installed";
    return false;
  }
  int fds[2];
  // Close-on-exec keeps both original ends out of the server. The copy made on descriptor 3 does
  // not inherit the flag, so that one stays open there.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    error = "pipe failed";
    return false;
  }
  // The server writes its display number to descriptor 3 once it accepts clients.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string screenArg = screen;
  // With -displayfd the server picks a free display number itself, so parallel runs do not
  // collide. -noreset keeps it from resetting when its last client leaves, which happens between
  // tests that share a server.
  const char* argv[] = {"Xvfb",      "-displayfd", "3",        "-screen", "0", screenArg.c_str(),
                        "-nolisten", "tcp",        "-noreset", nullptr};
  const int spawned =
      posix_spawn(&pid_, path, &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child now holds the sole write end. If the server exits early, read returns 0 at once
  // instead of the loop running until the deadline.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    pid_ = -1;
    error = "cannot start Xvfb";
    return false;
  }
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd pfd{fds[0], POLLIN, 0};
    // Covers both a quiet 100 ms and an interrupted poll; either way the deadline is checked
    // again.
    if (poll(&pfd, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, size_t(n));
    // The number may arrive in pieces, so text is collected until the newline that ends it.
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    // The process may still be running without having reported, so it is ended and reaped before
    // the failure is returned.
    Stop();
    error = "Xvfb did not report a display";
    return false;
  }
  // A reported "99" becomes ":99", the form that DISPLAY and xcb_connect expect.
  display_ = ":" + number;
  return true;
}

void XvfbServer::Stop() {
  // The guard also protects other processes: kill with pid 0 signals the whole process group, and
  // with -1 everything it may signal. Resetting pid_ below makes a repeated call, or one after
  // Kill, do nothing.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

void XvfbServer::Kill() {
  if (pid_ <= 0) return;
  // SIGKILL gives the server no chance to say goodbye to its clients. Once waitpid has returned,
  // the system has closed its sockets, so clients see a broken connection.
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

void XvfbServer::Export() const { setenv("DISPLAY", display_.c_str(), 1); }

XClient::XClient(const std::string& display) {
  conn_ = xcb_connect(display.c_str(), nullptr);
  // xcb_connect returns an object even on failure, so the error has to be queried. In that case
  // screen_ is not set here, so callers must check Ok() before using the client.
  if (xcb_connection_has_error(conn_)) return;
  // Takes the first screen. The pointer leads into the connection's setup data and is valid until
  // the disconnect.
  screen_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
}

XClient::~XClient() {
  if (conn_ != nullptr) xcb_disconnect(conn_);
}

uint32_t XClient::CreateParent(int x, int y, int width, int height, uint32_t eventMask,
                               uint16_t windowClass) {
  const uint32_t id = xcb_generate_id(conn_);
  // An InputOnly window must have depth 0 and no background, so it gets a shorter value list.
  if (windowClass == XCB_WINDOW_CLASS_INPUT_ONLY) {
    const uint32_t values[] = {eventMask};
    xcb_create_window(conn_, 0, id, screen_->root, int16_t(x), int16_t(y), uint16_t(width),
                      uint16_t(height), 0, windowClass, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      values);
  } else {
    // Values must follow the order of their mask bits, lowest first: the background pixel comes
    // before the event mask.
    const uint32_t values[] = {screen_->black_pixel, eventMask};
    xcb_create_window(conn_, XCB_COPY_FROM_PARENT, id, screen_->root, int16_t(x), int16_t(y),
                      uint16_t(width), uint16_t(height), 0, windowClass, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  }
  xcb_map_window(conn_, id);
  Sync();
  return id;
}

void XClient::Destroy(uint32_t window) {
  xcb_destroy_window(conn_, window);
  Sync();
}

std::vector<uint32_t> XClient::Children(uint32_t window) {
  Freed<xcb_query_tree_reply_t> reply{
      xcb_query_tree_reply(conn_, xcb_query_tree(conn_, window), nullptr)};
  if (!reply) return {};
  const xcb_window_t* children = xcb_query_tree_children(reply.p);
  // The ids are copied out before the reply is freed. A window that no longer exists gives the
  // same empty result as one without children.
  return std::vector<uint32_t>(children, children + xcb_query_tree_children_length(reply.p));
}

uint32_t XClient::Atom(const std::string& name) {
  Freed<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(
      conn_, xcb_intern_atom(conn_, 0, uint16_t(name.size()), name.c_str()), nullptr)};
  // The 0 passed for only_if_exists creates an unknown name, so 0 comes back just when the request
  // fails.
  return reply ? reply->atom : 0;
}

XClient::Property XClient::GetProperty(uint32_t window, uint32_t property) {
  Property result;
  // The length counts 4-byte units, so up to 262144 bytes are read. A property that is not set
  // gives type 0 and no bytes.
  Freed<xcb_get_property_reply_t> reply{xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
      nullptr)};
  if (!reply) return result;
  result.type = reply->type;
  result.format = reply->format;
  const auto* value = static_cast<const uint8_t*>(xcb_get_property_value(reply.p));
  const int length = xcb_get_property_value_length(reply.p);
  result.bytes.assign(value, value + length);
  return result;
}

std::vector<uint8_t> XClient::GetImage(uint32_t window, int width, int height, int* bitsPerPixel) {
  // The server refuses this for an unmapped window or an area reaching past the screen, and the
  // result is then empty.
  Freed<xcb_get_image_reply_t> reply{
      xcb_get_image_reply(conn_,
                          xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                        uint16_t(width), uint16_t(height), ~0u),
                          nullptr)};
  if (!reply) return {};
  if (bitsPerPixel != nullptr) {
    *bitsPerPixel = 0;
    // The reply gives the depth but not the storage size, which comes from the server's format
    // table: depth 24 is commonly stored in 32 bits.
    for (auto formats = xcb_setup_pixmap_formats_iterator(xcb_get_setup(conn_)); formats.rem;
         xcb_format_next(&formats)) {
      if (formats.data->depth == reply->depth) *bitsPerPixel = formats.data->bits_per_pixel;
    }
  }
  const uint8_t* data = xcb_get_image_data(reply.p);
  return std::vector<uint8_t>(data, data + xcb_get_image_data_length(reply.p));
}

void XClient::Sync() {
  // The server handles one connection's requests in order, so this reply proves that all earlier
  // ones are done. The answer itself is of no interest.
  free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
}

void XClient::FakeMotion(int rootX, int rootY) {
  // The detail of 0 marks the coordinates as absolute, measured from the root window's corner.
  xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, int16_t(rootX),
                      int16_t(rootY), 0);
  Sync();
}

void XClient::FakeButton(int button, bool press) {
  // The button acts wherever the pointer currently is, so FakeMotion has to place it first.
  xcb_test_fake_input(conn_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, uint8_t(button),
                      XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  Sync();
}

void XClient::FakeKey(int keycode, bool press) {
  xcb_test_fake_input(conn_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, uint8_t(keycode),
                      XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  Sync();
}

int XClient::Keycode(uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(conn_);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  Freed<xcb_get_keyboard_mapping_reply_t> reply{xcb_get_keyboard_mapping_reply(
      conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, uint8_t(count)), nullptr)};
  if (!reply) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.p);
  const int per = reply->keysyms_per_keycode;
  for (int i = 0; i < count; ++i) {
    // Compares the first keysym of each key, the one without modifiers, so shifted symbols are not
    // found. With min_keycode 8, a match at i = 30 gives keycode 38. The 0 returned otherwise is
    // below every valid keycode.
    if (syms[i * per] == keysym) return setup->min_keycode + i;
  }
  return 0;
}

void XClient::SendEvent(uint32_t window, const void* event, uint32_t eventMask) {
  // xcb copies 32 bytes from the pointer, so the event must be at least that long even if its own
  // struct is shorter.
  xcb_send_event(conn_, 0, window, eventMask, static_cast<const char*>(event));
  Sync();
}

bool XClient::WaitForEvent(uint8_t type, std::vector<uint8_t>& event) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < deadline) {
    Sync();
    while (xcb_generic_event_t* next = xcb_poll_for_event(conn_)) {
      // The top bit marks events that came through SendEvent and is masked off, so real and sent
      // ones both match. Events of other types are taken from the queue and dropped, so waits must
      // follow the order in which events are expected.
      const bool match = (next->response_type & 0x7F) == type;
      if (match)
        event.assign(reinterpret_cast<uint8_t*>(next), reinterpret_cast<uint8_t*>(next) + 32);
      free(next);
      if (match) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace orvane::ui::testing
