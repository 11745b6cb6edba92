// The CLIPBOARD selection: serving the text this window offers, and taking in
// the text another client offers (through the ORVANE_NATIVE_PASTE property).
#include "ui/native/x11/sigpipe.h"
#include "ui/native/x11/window.h"

namespace orvane::ui::native {

namespace {

// The largest clipboard text taken in: 16384 words of property.
constexpr uint32_t maxClipboardBytes = 65536;

// Latin-1 bytes of UTF-8 `text`; characters above 255, and bytes that are not
// UTF-8, become "?".
std::string toLatin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t lead = uint8_t(text[i]);
    int length = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    }
    // A stray continuation byte or a lead of 0xF8 and above leaves length at 0, and a sequence cut
    // off by the end of the text fails the size test, so the loop below never reads past the end.
    bool valid = length > 0 && i + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      const uint8_t next = uint8_t(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 << 6 | 0x29 gives 0xE9,
      // the Latin-1 byte for é.
      code = code << 6 | (next & 0x3F);
    }
    if (!valid) {
      out.push_back('?');
      // Only one byte is skipped, so decoding can resume at the next valid lead; a truncated E2 82
      // yields two question marks, whereas a complete E2 82 AC (code 0x20AC) yields one.
      ++i;
      continue;
    }
    out.push_back(code <= 0xFF ? char(code) : '?');
    i += length;
  }
  return out;
}

// UTF-8 of Latin-1 bytes: each byte is one character.
std::string fromLatin1(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const uint8_t b = uint8_t(c);
    if (b < 0x80) {
      out.push_back(c);
    } else {
      // The top two bits go into the lead byte and the low six into the second: 0xE9 becomes C3
      // A9.
      out.push_back(char(0xC0 | b >> 6));
      out.push_back(char(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

}  // namespace

void x11Window::onSelectionRequest(const xcb_selection_request_event_t* request) {
  xcb_connection_t* conn = d_->conn;
  const x11Atoms& atoms = d_->atoms;
  // Obsolete requestors may name no property; the ICCCM convention is then to use the target atom
  // as the property name.
  const xcb_atom_t property = request->property != XCB_NONE ? request->property : request->target;
  bool served = false;
  // An atom that could not be interned is 0, the same value as XCB_NONE, so empty atoms are ruled
  // out before any comparison could match them. With no copied text, every request is refused.
  if (!copied_.empty() && atoms.clipboard != 0 && request->selection == atoms.clipboard &&
      property != XCB_NONE && request->target != XCB_NONE) {
    if (request->target == atoms.targets) {
      // TARGETS asks which formats can be had; the list names the same three targets that the
      // branches here serve.
      const xcb_atom_t offered[] = {atoms.targets, atoms.utf8, XCB_ATOM_STRING};
      xcb_change_property(conn, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM,
                          32, 3, offered);
      served = true;
    } else if (request->target == atoms.utf8) {
      xcb_change_property(conn, XCB_PROP_MODE_REPLACE, request->requestor, property, atoms.utf8, 8,
                          uint32_t(copied_.size()), copied_.data());
      served = true;
    } else if (request->target == XCB_ATOM_STRING) {
      const std::string latin1 = toLatin1(copied_);
      xcb_change_property(conn, XCB_PROP_MODE_REPLACE, request->requestor, property,
                          XCB_ATOM_STRING, 8, uint32_t(latin1.size()), latin1.data());
      served = true;
    }
  }
  // The notification follows the property write on the same connection, so the data is in place
  // when the requestor hears of it. A refusal is answered too, with XCB_NONE as the property, or
  // the requestor would be left waiting.
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request->time;
  notify.requestor = request->requestor;
  notify.selection = request->selection;
  notify.target = request->target;
  notify.property = served ? property : XCB_NONE;
  xcb_send_event(conn, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
  xcb_flush(conn);
}

void x11Window::onSelectionNotify(const xcb_selection_notify_event_t* notify) {
  xcb_connection_t* conn = d_->conn;
  const x11Atoms& atoms = d_->atoms;
  // pasteTarget_ is the target now being waited for, or 0 when no paste is pending. An answer for
  // another target, such as a late UTF-8 one after the switch to Latin-1, is ignored.
  if (pasteTarget_ == 0 || notify->selection != atoms.clipboard || notify->target != pasteTarget_) {
    return;
  }
  if (notify->property == XCB_NONE && notify->target == atoms.utf8) {
    // The owner has no UTF-8 text; ask for Latin-1.
    pasteTarget_ = XCB_ATOM_STRING;
    xcb_convert_selection(conn, pasteRequestor_, atoms.clipboard, XCB_ATOM_STRING, atoms.paste,
                          XCB_CURRENT_TIME);
    xcb_flush(conn);
    return;
  }
  // Ok stays false unless the text is read in full, so a refused or failed paste still ends in one
  // EventClipboard.
  Event event;
  event.Kind = EventClipboard;
  if (notify->property != XCB_NONE && notify->property == atoms.paste) {
    // The length counts 4-byte units, so 65536 / 4 = 16384. The delete flag removes the property
    // once it has been read to its end with nothing left over.
    auto cookie = xcb_get_property(conn, 1, pasteRequestor_, atoms.paste, XCB_GET_PROPERTY_TYPE_ANY,
                                   0, maxClipboardBytes / 4);
    xcb_generic_error_t* error = nullptr;
    xcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(conn, cookie, &error));
    free(error);
    // Text beyond the limit leaves bytes_after above 0 and is rejected whole, not cut short. An
    // owner that answers with another type, as in an incremental transfer, is rejected as well.
    if (reply && reply->type == notify->target && reply->format == 8 && reply->bytes_after == 0) {
      std::string_view bytes(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             size_t(xcb_get_property_value_length(reply.get())));
      event.Text = notify->target == XCB_ATOM_STRING ? fromLatin1(bytes) : std::string(bytes);
      event.Ok = true;
    }
  }
  // The requestor window and the pending state go before the dispatch, so a handler can start a
  // new paste from inside the event.
  xcb_destroy_window(conn, pasteRequestor_);
  xcb_flush(conn);
  pasteRequestor_ = 0;
  pasteTarget_ = 0;
  dispatch(event);
}

Error x11Window::setClipboard(std::string_view text) {
  SigpipeGuard guard;
  if (passive_) return ErrUnsupported;
  if (dead_ || d_->conn == nullptr || d_->atoms.clipboard == 0) return ErrParentGone;
  // The text is kept here because X holds only the ownership; onSelectionRequest converts and
  // sends it when another client asks.
  copied_ = std::string(text);
  xcb_set_selection_owner(d_->conn, id_, d_->atoms.clipboard, XCB_CURRENT_TIME);
  xcb_flush(d_->conn);
  return {};
}

Error x11Window::requestPaste() {
  SigpipeGuard guard;
  if (passive_) return ErrUnsupported;
  if (dead_ || d_->conn == nullptr || d_->atoms.clipboard == 0) return ErrParentGone;
  if (pasteTarget_ != 0) return {};  // one paste at a time; the pending one answers
  xcb_connection_t* conn = d_->conn;
  const uint32_t requestor = xcb_generate_id(conn);
  // xcb_generate_id returns all ones when it cannot supply an id.
  if (requestor == uint32_t(-1)) return errEndOfStream;
  // An unmapped input-only window that receives the owner's answer.
  xcb_create_window(conn, XCB_COPY_FROM_PARENT, requestor, d_->screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  // This only asks; the owner's answer comes back as a SelectionNotify addressed to the requestor
  // window, and onSelectionNotify finishes the paste.
  xcb_convert_selection(conn, requestor, d_->atoms.clipboard, d_->atoms.utf8, d_->atoms.paste,
                        XCB_CURRENT_TIME);
  xcb_flush(conn);
  pasteRequestor_ = requestor;
  pasteTarget_ = d_->atoms.utf8;
  return {};
}

}  // namespace orvane::ui::native
