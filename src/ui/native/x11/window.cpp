/*
 * Runs a child window inside a host's X11 window, from connecting to the server through showing
 * frames and pumping events to teardown. An active window uploads frames straight to the window,
 * sends mostly unchecked requests and gets its events through pump. A passive one selects no
 * events, checks its requests, and shows a frame by making it the window's background, which the
 * server repaints by itself. Both convert images into frame_, and frameOK_ tells whether a later
 * frame may convert just its changed rows. Once dead_ is set, drawing and resizing return
 * ErrParentGone and close sends no destroy request.
 */
#include "ui/native/x11/window.h"

#include <algorithm>

#include "ui/native/x11/sigpipe.h"
#include "ui/native/x11/upload.h"
#include "ui/native/x11/xembed.h"

namespace orvane::ui::native {

namespace {

// Waits for the reply of a request and drops it; true if it arrived.
template <class Cookie, class ReplyFn>
bool roundTrip(xcb_connection_t* conn, Cookie cookie, ReplyFn replyFn) {
  // The caller owns both the reply and the error, so both are freed; free accepts the one that
  // stayed null.
  xcb_generic_error_t* error = nullptr;
  void* reply = replyFn(conn, cookie, &error);
  const bool ok = reply != nullptr;
  free(reply);
  free(error);
  return ok;
}

// The server handles a connection's requests in order, so a reply to this cheap query means the
// earlier ones have been processed.
void syncWithServer(xcb_connection_t* conn) {
  roundTrip(conn, xcb_get_input_focus(conn), xcb_get_input_focus_reply);
}

}  // namespace

x11Window::x11Window(Window* w, const Options& options)
    : d_(std::make_unique<x11Display>()),
      w_(w),
      input_(options.Input),
      passive_(options.X11Passive) {}

x11Window::~x11Window() { close(); }

Result<std::unique_ptr<x11Window>> x11Window::open(Window* w, uint32_t parent,
                                                   const Options& options) {
  // Declared before the window so that it outlives it: on failure the window's destructor still
  // runs with SIGPIPE blocked.
  SigpipeGuard guard;
  std::unique_ptr<x11Window> window(new x11Window(w, options));
  if (Error err = window->openChild(parent, options)) {
    // Closing the connection also removes a window already created.
    window->d_->disconnect();
    // Makes the destructor's close() skip the destroy request.
    window->dead_ = true;
    return {nullptr, err};
  }
  return {std::move(window), {}};
}

uint32_t x11Window::eventMask() const {
  if (passive_) return 0;
  return input_ != 0 ? x11BaseEvents | x11InputEvents : x11BaseEvents;
}

// Builds the window in steps and returns at the first failure without undoing anything; open drops
// the connection, and the server then frees what was created on it.
Error x11Window::openChild(uint32_t parent, const Options& options) {
  x11Display& d = *d_;
  if (Error err = x11Connect(d)) return err;
  xcb_connection_t* conn = d.conn;
  const xcb_setup_t* setup = xcb_get_setup(conn);

  // Both requests go out before either reply is awaited, so the two answers cost one round trip.
  auto attributesCookie = xcb_get_window_attributes(conn, parent);
  auto geometryCookie = xcb_get_geometry(conn, parent);
  xcb_generic_error_t* error = nullptr;
  xcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(conn, attributesCookie, &error));
  free(error);
  error = nullptr;
  xcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(conn, geometryCookie, &error));
  free(error);
  if (!attributes || !geometry) return ErrParentGone;
  if (attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
    return NewError("native: X11 parent is not an InputOutput window");
  }

  // The parent's geometry names its root window, which identifies the screen on a server with
  // several.
  for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
    if (screens.data->root == geometry->root) d.screen = screens.data;
  }
  if (d.screen == nullptr) return NewError("native: X11 parent's screen not found");

  auto [visual, visualError] = findVisual(setup, d.screen, attributes->visual, geometry->depth);
  if (visualError) return visualError;
  d.visual = visual;
  d.visualID = attributes->visual;
  d.depth = geometry->depth;
  d.colormap = attributes->colormap;
  // This holds bytes, not rows: a limit of 65535 units gives 65535 * 4 - 24 = 262116, which put
  // divides by the stride.
  d.maxRows = requestPayload(setup->maximum_request_length);

  if (!passive_) {
    if (Error err = loadKeymap(conn, d.keymap)) return err;
  }
  internAtoms(conn, d.atoms);

  id_ = xcb_generate_id(conn);
  if (id_ == uint32_t(-1)) return errEndOfStream;
  const uint32_t background =
      options.Background == 0
          ? 0
          : visual.Pixel(uint8_t(options.Background >> 16), uint8_t(options.Background >> 8),
                         uint8_t(options.Background));
  // The values must stand in the order of their mask bits: background pixel, border pixel, event
  // mask. The colormap is left out and so comes from the parent, which requires the child to have
  // the parent's visual.
  const uint32_t values[] = {background, 0, eventMask()};
  auto created = xcb_create_window_checked(
      conn, d.depth, id_, parent, 0, 0, uint16_t(options.Size.Width), uint16_t(options.Size.Height),
      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, d.visualID,
      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK, values);
  // The check waits for the server's answer, so later steps can rely on the window existing.
  if (xcbReply<xcb_generic_error_t> failed{xcb_request_check(conn, created)};
      failed || xcb_connection_has_error(conn)) {
    return ErrParentGone;
  }
  // Registers the window under its id for event routing. The raw pointer is valid as long as the
  // display is, since this object owns the display.
  d.windows[id_] = this;

  // Skips a property whose atom is 0. A passive window waits for the result and can fail here; an
  // active one sends the change unchecked and reports success.
  auto setProperty = [&](std::string_view name, xcb_atom_t property, xcb_atom_t type,
                         uint8_t format, uint32_t count, const void* data) -> Error {
    if (property == 0) return {};
    if (!passive_) {
      xcb_change_property(conn, XCB_PROP_MODE_REPLACE, id_, property, type, format, count, data);
      return {};
    }
    return checkPassive(name, xcb_change_property_checked(conn, XCB_PROP_MODE_REPLACE, id_,
                                                          property, type, format, count, data));
  };
  if (!options.Title.empty()) {
    if (Error err = setProperty("ChangeProperty", d.atoms.wmName, XCB_ATOM_STRING, 8,
                                uint32_t(options.Title.size()), options.Title.data())) {
      return err;
    }
  }
  // XEmbed version 0, mapped: some embedders show the window only with that flag.
  const uint32_t embedInfo[] = {xembed::kVersion, xembed::kMapped};
  if (Error err =
          setProperty("ChangeProperty", d.atoms.embedInfo, d.atoms.embedInfo, 32, 2, embedInfo)) {
    return err;
  }

  gc_ = xcb_generate_id(conn);
  if (gc_ == uint32_t(-1)) return errEndOfStream;
  const uint32_t noExposures[] = {0};
  // A GC fits drawables of the same root and depth, so put can also use this one on the pixmap of
  // presentBackground.
  auto gcCookie = xcb_create_gc_checked(conn, gc_, id_, XCB_GC_GRAPHICS_EXPOSURES, noExposures);
  xcbReply<xcb_generic_error_t> gcError{xcb_request_check(conn, gcCookie)};
  if (passive_) {
    if (gcError || xcb_connection_has_error(conn)) {
      // passiveFailure frees the error it is given, hence release() here, while x11RequestError
      // below just borrows it.
      return passiveFailure("CreateGC", gcError.release());
    }
  } else if (gcError || xcb_connection_has_error(conn)) {
    return x11RequestError("CreateGC", gcError.get());
  }

  width_ = options.Size.Width;
  height_ = options.Size.Height;
  // A passive window stays unmapped until presentBackground has given it a first frame.
  if (!passive_) xcb_map_window(conn, id_);
  xcb_flush(conn);
  return {};
}

// Takes ownership of the error. Null stands for a lost connection, because a refused request would
// have brought an error; other error codes leave dead_ unchanged.
Error x11Window::passiveFailure(std::string_view request, xcb_generic_error_t* error) {
  xcbReply<xcb_generic_error_t> owned(error);
  if (error == nullptr || error->error_code == xcbErrorWindow ||
      error->error_code == xcbErrorDrawable) {
    dead_ = true;
    return ErrParentGone;
  }
  return x11RequestError(request, error);
}

Error x11Window::checkPassive(std::string_view request, xcb_void_cookie_t cookie) {
  xcb_generic_error_t* error = xcb_request_check(d_->conn, cookie);
  if (error == nullptr && !xcb_connection_has_error(d_->conn)) return {};
  return passiveFailure(request, error);
}

// Events such as client messages arrive even with an empty event mask. pump does nothing for a
// passive window, so without this they would pile up in the queue.
void x11Window::discardEvents() {
  if (d_->conn == nullptr) return;
  while (xcb_generic_event_t* event = xcb_poll_for_event(d_->conn)) free(event);
}

Error x11Window::present(const RGBAImage& image, Rect changed) {
  SigpipeGuard guard;
  if (dead_ || d_->conn == nullptr) return ErrParentGone;
  if (passive_) discardEvents();
  if (xcb_connection_has_error(d_->conn)) {
    dead_ = true;
    return ErrParentGone;
  }
  const pixfmt::Visual& visual = d_->visual;
  const int stride = visual.Stride(width_);
  // rowsPerRequest returns at least 1 even when a row does not fit, so a passive window has to
  // refuse such a frame here.
  if (passive_ && stride > d_->maxRows) {
    return NewError("native: X11 frame row exceeds request size");
  }
  const size_t size = size_t(stride) * size_t(height_);
  // A new buffer holds zeros rather than the last frame, so the whole image must be converted.
  if (frame_.size() != size) {
    frame_.assign(size, 0);
    frameOK_ = false;
  }
  int y0 = 0;
  int y1 = height_;
  const bool windowSized = image.Bounds.Dx() == width_ && image.Bounds.Dy() == height_;
  // Partial conversion needs an image of the window's size and a frame_ whose other rows are still
  // good. Rows count from the image's top: with Bounds.Min.Y 10, a change from 30 to 50 gives rows
  // 20 to 40. Clamping y1 to at least y0 turns a change outside the image into an empty range.
  if (windowSized && changed != image.Bounds && frameOK_) {
    y0 = std::clamp(changed.Min.Y - image.Bounds.Min.Y, 0, height_);
    y1 = std::clamp(changed.Max.Y - image.Bounds.Min.Y, y0, height_);
  }
  if (Error err = visual.Convert(image, width_, frame_, height_, y0, y1)) return err;
  // The changed rows have been merged into frame_, and the passive path uploads all of it, since
  // it fills a new pixmap.
  if (passive_) return presentBackground();
  frameOK_ = true;
  return put(id_, y0, y1);
}

Error x11Window::put(uint32_t drawable, int y0, int y1) {
  xcb_connection_t* conn = d_->conn;
  const int stride = d_->visual.Stride(width_);
  // With a payload of 262116 and a stride of 3200 this is 81 rows, so 600 rows take seven full
  // requests and one of 33.
  const int rows = rowsPerRequest(d_->maxRows, stride);
  std::vector<xcb_void_cookie_t> cookies;
  for (int y = y0; y < y1; y += rows) {
    const int count = std::min(rows, y1 - y);
    const uint8_t* data = frame_.data() + size_t(y) * size_t(stride);
    const uint32_t length = uint32_t(count) * uint32_t(stride);
    if (passive_) {
      cookies.push_back(xcb_put_image_checked(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc_,
                                              uint16_t(width_), uint16_t(count), 0, int16_t(y), 0,
                                              d_->visual.Depth, length, data));
    } else {
      xcb_put_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc_, uint16_t(width_),
                    uint16_t(count), 0, int16_t(y), 0, d_->visual.Depth, length, data);
    }
  }
  if (!passive_) {
    xcb_flush(conn);
    return {};
  }
  // Checking after the last request is sent avoids a wait per strip. The loop goes on past a
  // failure so that no cookie is left unchecked, and the first error is returned.
  Error first;
  for (xcb_void_cookie_t cookie : cookies) {
    Error err = checkPassive("PutImage", cookie);
    if (err && !first) first = err;
  }
  return first;
}

// Uploads the frame to a pixmap, makes that the window's background, then sizes, maps and clears
// the window. The order matters: the content is in place before the window first appears. frameOK_
// stays false until the steps succeed, so a failure makes the next present convert the full image.
Error x11Window::presentBackground() {
  xcb_connection_t* conn = d_->conn;
  frameOK_ = false;
  const uint32_t pixmap = xcb_generate_id(conn);
  if (pixmap == uint32_t(-1)) return errEndOfStream;
  if (Error err = checkPassive("CreatePixmap",
                               xcb_create_pixmap_checked(conn, d_->visual.Depth, pixmap, id_,
                                                         uint16_t(width_), uint16_t(height_)))) {
    return err;
  }
  Error err = put(pixmap, 0, height_);
  if (!err) {
    const uint32_t background[] = {pixmap};
    err = checkPassive("ChangeWindowAttributes", xcb_change_window_attributes_checked(
                                                     conn, id_, XCB_CW_BACK_PIXMAP, background));
  }
  if (!err) {
    const uint32_t size[] = {uint32_t(width_), uint32_t(height_)};
    err =
        checkPassive("ConfigureWindow", xcb_configure_window_checked(conn, id_, x11SizeMask, size));
  }
  if (!err) err = checkPassive("MapWindow", xcb_map_window_checked(conn, id_));
  if (!err) {
    // Setting a background does not repaint what is already visible; clearing the area does.
    err = checkPassive("ClearArea", xcb_clear_area_checked(conn, 0, id_, 0, 0, uint16_t(width_),
                                                           uint16_t(height_)));
  }
  if (d_->conn != nullptr) {
    // Runs after success and failure alike. The server keeps the pixmap's content while the window
    // uses it as background, so the id can be freed at once.
    free(xcb_request_check(conn, xcb_free_pixmap_checked(conn, pixmap)));
  }
  frameOK_ = !err;
  return err;
}

Error x11Window::resize(Size size) {
  SigpipeGuard guard;
  if (dead_ || d_->conn == nullptr) return ErrParentGone;
  xcb_connection_t* conn = d_->conn;
  // The window is queried before the size comparison, so a vanished one is reported even when the
  // size is unchanged.
  if (passive_) {
    discardEvents();
    xcb_generic_error_t* error = nullptr;
    xcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, id_), &error));
    if (!attributes) return passiveFailure("GetWindowAttributes", error);
  }
  if (size.Width == width_ && size.Height == height_) return {};
  width_ = size.Width;
  height_ = size.Height;
  frameOK_ = false;
  // For a passive window the new size is just recorded; presentBackground applies it together with
  // the next frame.
  if (!passive_) {
    const uint32_t values[] = {uint32_t(width_), uint32_t(height_)};
    xcb_configure_window(conn, id_, x11SizeMask, values);
    xcb_flush(conn);
  }
  return {};
}

void x11Window::setInput(InputMask mask) {
  SigpipeGuard guard;
  if (passive_) return;
  // Must be stored before eventMask() is called, which derives the mask from it.
  input_ = mask;
  if (dead_ || d_->conn == nullptr) return;
  const uint32_t values[] = {eventMask()};
  xcb_change_window_attributes(d_->conn, id_, XCB_CW_EVENT_MASK, values);
  xcb_flush(d_->conn);
}

bool x11Window::alive() {
  SigpipeGuard guard;
  if (dead_ || d_->conn == nullptr) return false;
  if (passive_) discardEvents();
  xcb_connection_t* conn = d_->conn;
  xcb_generic_error_t* error = nullptr;
  xcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, id_), &error));
  xcbReply<xcb_generic_error_t> failed(error);
  if (attributes) return true;
  // The window no longer exists, or the server is gone.
  if (xcb_connection_has_error(conn) || (failed && failed->error_code == xcbErrorWindow)) {
    dead_ = true;
  }
  return false;
}

bool x11Window::capture() {
  SigpipeGuard guard;
  if (passive_ || dead_ || d_->conn == nullptr) return false;
  xcb_connection_t* conn = d_->conn;
  auto cookie = xcb_grab_pointer(
      conn, 0, id_, XCB_EVENT_MASK_BUTTON_MOTION | XCB_EVENT_MASK_BUTTON_RELEASE,
      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
  xcb_generic_error_t* error = nullptr;
  xcbReply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(conn, cookie, &error));
  free(error);
  // The server can answer and still refuse, for example when another client holds the pointer, so
  // the status counts as well as the reply.
  return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void x11Window::releaseCapture() {
  SigpipeGuard guard;
  if (d_->conn == nullptr) return;
  xcb_ungrab_pointer(d_->conn, XCB_CURRENT_TIME);
  xcb_flush(d_->conn);
}

void x11Window::focus() {
  SigpipeGuard guard;
  if (passive_ || d_->conn == nullptr) return;
  xcb_connection_t* conn = d_->conn;
  // Under XEmbed the embedder hands out the focus, so the client asks for it by message; without
  // an embedder the window takes the focus directly.
  if (embedder_ != 0) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = embedder_;
    message.type = d_->atoms.embed;
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = xembed::kRequestFocus;
    xcb_send_event(conn, 0, embedder_, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
  } else {
    xcb_set_input_focus(conn, XCB_INPUT_FOCUS_PARENT, id_, XCB_CURRENT_TIME);
  }
  xcb_flush(conn);
}

void x11Window::close() {
  if (d_->conn == nullptr) return;
  SigpipeGuard guard;
  xcb_connection_t* conn = d_->conn;
  // Both branches wait for the server, the passive one through its checked request, so the window
  // is gone before the connection is dropped.
  if (!dead_ && !xcb_connection_has_error(conn)) {
    if (passive_) {
      free(xcb_request_check(conn, xcb_destroy_window_checked(conn, id_)));
    } else {
      xcb_destroy_window(conn, id_);
      // The destruction has reached the server once this reply is in.
      syncWithServer(conn);
    }
  }
  dead_ = true;
  d_->disconnect();
}

int x11Window::connectionLost() {
  dead_ = true;
  if (destroyReported_) return 0;
  // Set before dispatch, so a handler that calls pump again gets 0 instead of a second event.
  destroyReported_ = true;
  Event event;
  event.Kind = EventDestroyed;
  dispatch(event);
  return 1;
}

void x11Window::dispatch(const Event& event) { w_->dispatch(event); }

// Handles at most limit events and returns how many it took, counting dropped errors too; the rest
// stay queued for the next call.
int x11Window::pump(int limit) {
  SigpipeGuard guard;
  if (passive_ || d_->conn == nullptr || limit <= 0) return 0;
  xcb_connection_t* conn = d_->conn;
  if (xcb_connection_has_error(conn)) return connectionLost();
  // Events caused by earlier requests have arrived once this reply is in.
  syncWithServer(conn);
  // The connection can also break during the sync, so it is tested again before polling.
  if (xcb_connection_has_error(conn)) return connectionLost();
  int count = 0;
  while (count < limit) {
    xcbReply<xcb_generic_event_t> event(xcb_poll_for_event(conn));
    if (!event) break;
    ++count;
    // Errors of unchecked requests arrive here and are dropped.
    if (event->response_type != 0) translateEvent(*d_, event.get());
    // A handler may have closed the window, after which the local conn must not be polled again.
    if (w_->Closed() || d_->conn == nullptr) break;
  }
  return count;
}

}  // namespace orvane::ui::native
