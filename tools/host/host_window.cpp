/*
 * Opens a top-level X11 window over its own XCB connection and acts in it as the XEmbed embedder
 * for a child window that a plug-in puts there. Pump() drains the event queue into handle(), which
 * keeps the size, focus, close request and current child up to date. A new child goes through
 * adopt(), which greets it, reads its _XEMBED_INFO and passes on the focus; forget() clears that
 * state when the child leaves. Sync() adds a server round trip before pumping, and Capture()
 * relies on it to read pixels from the right window as RGBA.
 */
#include "host_window.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "ui/native/x11/xembed.h"

namespace orvane::host {
namespace {

namespace xembed = ui::native::xembed;

// XCB allocates replies and errors with malloc, so they must go back through free and not delete.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The 0 passed to xcb_intern_atom makes the server create a name it does not know yet. A result of
// 0, which is no valid atom, therefore means that the request itself failed.
uint32_t internAtom(xcb_connection_t* conn, std::string_view name) {
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      conn, xcb_intern_atom(conn, 0, uint16_t(name.size()), name.data()), nullptr));
  return reply ? reply->atom : 0;
}

// Visuals are listed per depth, so each depth has to be searched; null means the screen does not
// list this id.
const xcb_visualtype_t* findVisual(const xcb_screen_t* screen, uint32_t visual) {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
       xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
         xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == visual) return visuals.data;
    }
  }
  return nullptr;
}

// One colour component of `pixel` under `mask`, widened to 8 bits.
uint8_t component(uint32_t pixel, uint32_t mask) {
  // An empty mask would make the shift below 32 and the divisor 0.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const uint32_t max = mask >> shift;
  const uint32_t value = (pixel & mask) >> shift;
  // Adding half of max rounds to the nearest value. For mask 0xF800 the shift is 11 and max is 31,
  // so a value of 16 gives (4080 + 15) / 31 = 132, and 31 gives 255.
  return uint8_t((value * 255 + max / 2) / max);
}

}  // namespace

Result<std::unique_ptr<HostWindow>> HostWindow::Open(int32_t width, int32_t height,
                                                     std::string_view title,
                                                     const std::string& display) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
    return {nullptr, Errorf("invalid window size %dx%d", width, height)};
  }
  std::string name = display;
  if (name.empty()) {
    const char* env = std::getenv("DISPLAY");
    if (env == nullptr || *env == 0) {
      return {nullptr, NewError("DISPLAY is not set: the editor needs an X server")};
    }
    name = env;
  }
  std::unique_ptr<HostWindow> window(new HostWindow());
  int screenNumber = 0;
  window->conn_ = xcb_connect(name.c_str(), &screenNumber);
  // xcb_connect returns an object even when it fails, and that object still has to be passed to
  // xcb_disconnect; the destructor does so on this return.
  if (xcb_connection_has_error(window->conn_)) {
    return {nullptr, Errorf("cannot connect to the X server %q", name)};
  }
  xcb_connection_t* conn = window->conn_;
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(conn));
  // The rem > 1 test stops at the last screen, so a screen number beyond the list cannot move the
  // iterator past its end.
  for (int i = 0; i < screenNumber && screens.rem > 1; ++i) xcb_screen_next(&screens);
  window->screen_ = screens.data;
  window->atomEmbed_ = internAtom(conn, "_XEMBED");
  window->atomEmbedInfo_ = internAtom(conn, "_XEMBED_INFO");
  window->atomProtocols_ = internAtom(conn, "WM_PROTOCOLS");
  window->atomDelete_ = internAtom(conn, "WM_DELETE_WINDOW");

  window->id_ = xcb_generate_id(conn);
  // The values must stand in the order of their mask bits, back pixel before event mask. Structure
  // events report this window's own size, substructure events the coming, going and mapping of its
  // children.
  const uint32_t values[] = {window->screen_->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                                               XCB_EVENT_MASK_FOCUS_CHANGE};
  Reply<xcb_generic_error_t> error(xcb_request_check(
      conn, xcb_create_window_checked(
                conn, XCB_COPY_FROM_PARENT, window->id_, window->screen_->root, 0, 0,
                uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                window->screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values)));
  // The id was generated before the window existed; clearing it keeps the destructor from
  // destroying a window that was not created.
  if (error) {
    window->id_ = 0;
    return {nullptr, Errorf("cannot create the host window (X error %d)", error->error_code)};
  }
  window->width_ = width;
  window->height_ = height;
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window->id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                      8, uint32_t(title.size()), title.data());
  // WM_CLASS holds two strings, instance and class, each ended by a zero byte. sizeof counts the
  // inner zero and the closing one, 23 bytes in all, where strlen would stop at 11.
  static constexpr char kClass[] = "orvane-host\0OrvaneHost";
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window->id_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                      8, sizeof kClass, kClass);
  // Announcing WM_DELETE_WINDOW makes a window manager send a message on close; without it the
  // manager may simply cut the connection.
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window->id_, window->atomProtocols_,
                      XCB_ATOM_ATOM, 32, 1, &window->atomDelete_);
  xcb_map_window(conn, window->id_);
  window->Sync();
  return {std::move(window), {}};
}

HostWindow::~HostWindow() {
  if (conn_ == nullptr) return;
  if (id_ != 0 && !xcb_connection_has_error(conn_)) {
    xcb_destroy_window(conn_, id_);
    xcb_flush(conn_);
  }
  xcb_disconnect(conn_);
}

int HostWindow::Descriptor() const { return xcb_get_file_descriptor(conn_); }

bool HostWindow::CloseRequested() const {
  // A lost connection counts as a close request, because no further event could arrive to end a
  // loop that waits for one.
  return closeRequested_ || xcb_connection_has_error(conn_) != 0;
}

bool HostWindow::ConnectionLost() const { return xcb_connection_has_error(conn_) != 0; }

// Flushes first so that requests still buffered here reach the server, then handles events until
// the queue is empty. It does not wait for new ones.
void HostWindow::Pump() {
  xcb_flush(conn_);
  while (xcb_generic_event_t* event = xcb_poll_for_event(conn_)) {
    handle(event);
    std::free(event);
  }
}

void HostWindow::Sync() {
  // The reply's content does not matter. The server works through a connection's requests in
  // order, so once it has answered, the earlier requests are done and the events they caused are
  // in the queue for Pump().
  std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
  Pump();
}

void HostWindow::handle(const xcb_generic_event_t* event) {
  // The top bit marks events sent by another client through SendEvent. Masking it lets those take
  // the same path: 0xA1 becomes 0x21, which is XCB_CLIENT_MESSAGE.
  switch (event->response_type & 0x7F) {
    case 0:  // an error of an unchecked request, e.g. for a child that is already gone
      return;
    case XCB_CREATE_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event);
      if (e->parent == id_) adopt(e->window);
      return;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
      // A window moved into this one is taken on like a newly created child; the current client
      // moved elsewhere is dropped.
      if (e->parent == id_) {
        adopt(e->window);
      } else if (e->window == client_) {
        forget();
      }
      return;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      if (e->window == client_) forget();
      return;
    }
    case XCB_MAP_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      if (e->window == client_) clientMapped_ = true;
      return;
    }
    case XCB_UNMAP_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
      if (e->window == client_) clientMapped_ = false;
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
      // Children's size changes arrive here too, through the substructure mask, and must not
      // overwrite the host's own size. For the host itself this records what the server finally
      // applied, which a window manager may have altered.
      if (e->window == id_) {
        width_ = e->width;
        height_ = e->height;
      }
      return;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (e->window == client_ && e->atom == atomEmbedInfo_) readEmbedInfo();
      return;
    }
    case XCB_FOCUS_IN: {
      const auto* e = reinterpret_cast<const xcb_focus_in_event_t*>(event);
      // Focus coming back from the child leaves the embedder's state as it was; detail Pointer
      // is the pseudo-focus of a server whose focus is PointerRoot (no window manager).
      if (e->event != id_ || e->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
          e->detail == XCB_NOTIFY_DETAIL_POINTER) {
        return;
      }
      focused_ = true;
      tellFocus();
      return;
    }
    case XCB_FOCUS_OUT: {
      const auto* e = reinterpret_cast<const xcb_focus_out_event_t*>(event);
      // Focus moving into the child keeps the window focused as a whole; so does the focus
      // leaving PointerRoot (detail Pointer), as when the child is given the focus on a server
      // without a window manager.
      if (e->event != id_ || e->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
          e->detail == XCB_NOTIFY_DETAIL_POINTER) {
        return;
      }
      focused_ = false;
      tellFocus();
      return;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto* e = reinterpret_cast<const xcb_client_message_event_t*>(event);
      if (e->format != 32) return;
      if (e->type == atomProtocols_ && e->data.data32[0] == atomDelete_) {
        closeRequested_ = true;
      } else if (e->type == atomEmbed_ && e->data.data32[1] == xembed::kRequestFocus &&
                 client_ != 0) {
        // The embedder gives the client the keyboard directly, so that the client's own key
        // events arrive without forwarding.
        ++focusRequests_;
        xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_PARENT, client_, XCB_CURRENT_TIME);
        sendEmbed(xembed::kFocusIn, xembed::kFocusCurrent, 0, 0);
      }
      return;
    }
    default:
      return;
  }
}

void HostWindow::adopt(uint32_t window) {
  // The same child can be reported twice, as created and as reparented; a second round would reset
  // its state and greet it again.
  if (window == client_) return;
  // A view that is attached again makes a new child; the newest child is the client.
  client_ = window;
  clientInfo_ = false;
  clientFlags_ = 0;
  clientMapped_ = false;
  // Property changes first, so that an _XEMBED_INFO set after the read below is noticed.
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(conn_, window, XCB_CW_EVENT_MASK, &mask);
  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr));
  // No reply means the child was destroyed between the event and this request, so there is nobody
  // to greet.
  if (!attributes) {
    forget();  // gone already
    return;
  }
  clientMapped_ = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
  // The greeting carries the embedder's window id and the protocol version in its two data words,
  // and goes out before any focus message.
  sendEmbed(xembed::kEmbeddedNotify, 0, id_, xembed::kVersion);
  readEmbedInfo();
  // A child that arrives while the window already has the focus would otherwise hear of it only at
  // the next focus change.
  if (focused_) tellFocus();
  xcb_flush(conn_);
}

void HostWindow::forget() {
  client_ = 0;
  clientInfo_ = false;
  clientFlags_ = 0;
  clientMapped_ = false;
}

void HostWindow::readEmbedInfo() {
  // Asks for two 32-bit words, the version and the flags, hence the check for 8 bytes below.
  Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      conn_, xcb_get_property(conn_, 0, client_, atomEmbedInfo_, XCB_GET_PROPERTY_TYPE_ANY, 0, 2),
      nullptr));
  // Strict as some hosts are: a child without _XEMBED_INFO, or without the mapped flag, is not
  // mapped by the embedder.
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 8) {
    clientInfo_ = false;
    clientFlags_ = 0;
    return;
  }
  const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  clientInfo_ = true;
  clientFlags_ = words[1];
  // This runs on adoption and again on each change of the property, so a child shows or hides
  // itself by setting or clearing the mapped flag.
  if (clientFlags_ & xembed::kMapped) {
    xcb_map_window(conn_, client_);
  } else {
    xcb_unmap_window(conn_, client_);
  }
  xcb_flush(conn_);
}

void HostWindow::sendEmbed(uint32_t message, uint32_t detail, uint32_t data1, uint32_t data2) {
  if (client_ == 0) return;
  xcb_client_message_event_t event;
  // Clears the fields that are not set below, so no stray stack bytes go out with the 32-byte
  // event.
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = client_;
  event.type = atomEmbed_;
  event.data.data32[0] = XCB_CURRENT_TIME;
  event.data.data32[1] = message;
  event.data.data32[2] = detail;
  event.data.data32[3] = data1;
  event.data.data32[4] = data2;
  // With an empty event mask the server delivers the event to the client that created the window,
  // whatever that client has selected.
  xcb_send_event(conn_, 0, client_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  xcb_flush(conn_);
}

// Activation comes before focus on the way in and after it on the way out, so the child does not
// hold the focus in an inactive window.
void HostWindow::tellFocus() {
  if (focused_) {
    sendEmbed(xembed::kWindowActivate, 0, 0, 0);
    sendEmbed(xembed::kFocusIn, xembed::kFocusCurrent, 0, 0);
  } else {
    sendEmbed(xembed::kFocusOut, 0, 0, 0);
    sendEmbed(xembed::kWindowDeactivate, 0, 0, 0);
  }
}

Error HostWindow::Resize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
    return Errorf("invalid window size %dx%d", width, height);
  }
  if (width == width_ && height == height_) return {};
  const uint32_t values[] = {uint32_t(width), uint32_t(height)};
  // An unchecked request: the returned error covers only sizes out of range, not a refusal by the
  // server.
  xcb_configure_window(conn_, id_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  xcb_flush(conn_);
  // Taken over at once so that Width() and Height() are right for the caller before the
  // ConfigureNotify arrives; that event may still correct them.
  width_ = width;
  height_ = height;
  return {};
}

Result<Image> HostWindow::Capture() {
  // Pending events may bring a new child or remove the old one, so they are handled before the
  // target is chosen. Without a child the host window itself is captured.
  Sync();
  const uint32_t target = client_ != 0 ? client_ : id_;
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, target), nullptr));
  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, target), nullptr));
  if (!geometry || !attributes) return {{}, NewError("the window to capture is gone")};
  // The server answers GetImage on a window that is not viewable with an error, so this case gets
  // its own message first.
  if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
    return {{}, NewError("the window to capture is not shown")};
  }
  const xcb_visualtype_t* visual = findVisual(screen_, attributes->visual);
  if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR) {
    return {{}, NewError("cannot read the pixels of a window without a TrueColor visual")};
  }
  const int width = geometry->width;
  const int height = geometry->height;
  Reply<xcb_get_image_reply_t> reply(
      xcb_get_image_reply(conn_,
                          xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, target, 0, 0,
                                        uint16_t(width), uint16_t(height), ~0u),
                          nullptr));
  if (!reply) return {{}, NewError("the X server refused to read the window's pixels")};

  const xcb_setup_t* setup = xcb_get_setup(conn_);
  int bitsPerPixel = 0;
  int pad = 0;
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
       xcb_format_next(&formats)) {
    // Bits per pixel and depth can differ, as with depth 24 stored in 32 bits, so the server's
    // format list decides how the data is laid out.
    if (formats.data->depth == reply->depth) {
      bitsPerPixel = formats.data->bits_per_pixel;
      pad = formats.data->scanline_pad;
    }
  }
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) {
    return {{}, Errorf("cannot read %d bits per pixel", bitsPerPixel)};
  }
  // Rows are padded to a multiple of pad bits. A width of 5 at 24 bits with pad 32 needs 120 bits,
  // rounded up to 128, so the stride is 16 bytes and not 15.
  const size_t stride = (size_t(width) * bitsPerPixel + pad - 1) / pad * pad / 8;
  const uint8_t* data = xcb_get_image_data(reply.get());
  // The loops below read height rows of stride bytes without further checks, so the length has to
  // be settled here.
  if (size_t(xcb_get_image_data_length(reply.get())) < stride * size_t(height)) {
    return {{}, NewError("the X server sent a short picture")};
  }
  const bool msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  const int bytes = bitsPerPixel / 8;
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.resize(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = data + size_t(y) * stride;
    uint8_t* out = &image.rgba[size_t(y) * size_t(width) * 4];
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = row + size_t(x) * bytes;
      uint32_t pixel = 0;
      for (int b = 0; b < bytes; ++b) {
        // Bytes are assembled in the server's image order, not this machine's. The bytes 11 22 33
        // 00 in hex give 0x00332211 with the least significant first and 0x11223300 with the most
        // significant first.
        const int shift = msbFirst ? 8 * (bytes - 1 - b) : 8 * b;
        pixel |= uint32_t(p[b]) << shift;
      }
      out[0] = component(pixel, visual->red_mask);
      out[1] = component(pixel, visual->green_mask);
      out[2] = component(pixel, visual->blue_mask);
      // Alpha is written as opaque; whatever the window's pixels hold outside the colour masks is
      // dropped.
      out[3] = 255;
      out += 4;
    }
  }
  return {std::move(image), {}};
}

// Sends this window the message a window manager sends for its close button, so both take the same
// path through handle(). CloseRequested() therefore turns true only once a later Pump() has
// received it, unless the connection is lost first.
void HostWindow::RequestClose() {
  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id_;
  event.type = atomProtocols_;
  event.data.data32[0] = atomDelete_;
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(conn_, 0, id_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  xcb_flush(conn_);
}

}  // namespace orvane::host
