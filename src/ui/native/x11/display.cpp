/*
 * Opens and ends an X server connection and reads from it the pixel layout of a visual, the
 * keyboard map and the atoms. findVisual works from the setup data that libxcb already holds and
 * needs no round trip. loadKeymap and internAtoms send their requests together before they wait
 * for replies. Connection, visual and keymap failures come back as Error values, while a failed
 * atom is just left at 0.
 */
#include "ui/native/x11/display.h"

#include <cstdlib>
#include <cstring>

namespace orvane::ui::native {

namespace {

// Supplies the reason in x11Connect's message; a code without a case of its own gets the default
// text.
const char* connectionErrorText(int code) {
  switch (code) {
    case XCB_CONN_ERROR:
      return "socket, pipe or stream error";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
      return "extension not supported";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
      return "out of memory";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
      return "request length exceeded";
    case XCB_CONN_CLOSED_PARSE_ERR:
      return "cannot parse the display name";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
      return "no such screen";
    default:
      return "connection refused";
  }
}

}  // namespace

void x11Display::disconnect() {
  if (conn != nullptr) xcb_disconnect(conn);
  // Cleared so that a second call does nothing, as when the destructor runs after a failed
  // x11Connect. The screen points into memory that went with the connection, and the map only
  // borrows its windows, so clearing it deletes none of them.
  conn = nullptr;
  screen = nullptr;
  windows.clear();
}

Error x11RequestError(std::string_view request, const xcb_generic_error_t* error) {
  // A missing reply without an error object means the connection itself ended, not that the server
  // rejected the request.
  if (error == nullptr) return errConnectionLost;
  return Errorf("native: X11 %s failed: error %d, resource %d", request, int(error->error_code),
                uint32_t(error->resource_id));
}

Error x11Connect(x11Display& display) {
  // libxcb reports failures as values and never logs or exits, so there is no
  // client logging to silence here.
  display.conn = xcb_connect(nullptr, nullptr);
  // xcb_connect returns an object even on failure, so the error code has to be asked for, and the
  // failed connection still has to be released with disconnect.
  if (int code = xcb_connection_has_error(display.conn)) {
    const char* name = std::getenv("DISPLAY");
    display.disconnect();
    return Errorf("native: X11 connection to display %q failed: %s", name ? name : "",
                  connectionErrorText(code));
  }
  return {};
}

Result<pixfmt::Visual> findVisual(const xcb_setup_t* setup, const xcb_screen_t* screen,
                                  uint32_t visualID, uint8_t depth) {
  const xcb_visualtype_t* found = nullptr;
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
       xcb_depth_next(&depths)) {
    if (depths.data->depth != depth) continue;
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
         xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == visualID) found = visuals.data;
    }
    break;
  }
  if (found == nullptr) return {{}, NewError("native: X11 parent visual not found")};
  // With TrueColor the masks alone turn a colour into a pixel value, which is what pixfmt::Visual
  // relies on; other classes go through a colormap.
  if (found->_class != XCB_VISUAL_CLASS_TRUE_COLOR) {
    return {{}, NewError("native: X11 visual is not TrueColor")};
  }
  pixfmt::Visual visual;
  visual.Depth = depth;
  visual.Red = found->red_mask;
  visual.Green = found->green_mask;
  visual.Bl = found->blue_mask;
  // Byte order belongs to the server and bits per pixel to the depth, so neither is found in the
  // visual itself. A depth of 24, for example, is commonly stored in 32 bits.
  visual.MSBFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
       xcb_format_next(&formats)) {
    if (formats.data->depth != depth) continue;
    visual.BitsPerPixel = formats.data->bits_per_pixel;
    visual.ScanlinePad = formats.data->scanline_pad;
  }
  // Zero is the value left when no pixmap format matched the depth.
  if (visual.BitsPerPixel == 0) return {{}, NewError("native: X11 depth has no pixmap format")};
  return {visual, {}};
}

Error loadKeymap(xcb_connection_t* conn, x11Keymap& keymap) {
  const xcb_setup_t* setup = xcb_get_setup(conn);
  const int minKeycode = setup->min_keycode;
  // Both ends count: keycodes 8 to 255 make 255 - 8 + 1 = 248, which still fits the request's
  // 8-bit count.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  auto keyboardCookie = xcb_get_keyboard_mapping(conn, setup->min_keycode, uint8_t(count));
  auto modifierCookie = xcb_get_modifier_mapping(conn);

  xcb_generic_error_t* error = nullptr;
  xcbReply<xcb_get_keyboard_mapping_reply_t> keyboard(
      xcb_get_keyboard_mapping_reply(conn, keyboardCookie, &error));
  xcbReply<xcb_generic_error_t> keyboardError(error);
  // The first error now belongs to keyboardError; resetting the pointer keeps it from being owned
  // and freed a second time.
  error = nullptr;
  xcbReply<xcb_get_modifier_mapping_reply_t> modifiers(
      xcb_get_modifier_mapping_reply(conn, modifierCookie, &error));
  xcbReply<xcb_generic_error_t> modifierError(error);
  // Checked only after both replies are collected, and before `keymap` is touched.
  if (!keyboard) return x11RequestError("GetKeyboardMapping", keyboardError.get());

  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keyboard.get());
  const int length = xcb_get_keyboard_mapping_keysyms_length(keyboard.get());
  keymap.minKeycode = minKeycode;
  keymap.perCode = keyboard->keysyms_per_keycode;
  // Copied because `syms` points into the reply. The table is flat, with perCode entries for each
  // keycode: with a minimum of 8 and 7 per code, keycode 38 starts at (38 - 8) × 7 = 210.
  keymap.syms.assign(syms, syms + length);
  if (!modifiers) {
    keymap.setModifiers({}, 0);
    return x11RequestError("GetModifierMapping", modifierError.get());
  }
  const uint8_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
  const int codeCount = xcb_get_modifier_mapping_keycodes_length(modifiers.get());
  // The reply holds eight equal rows of keycodes, one for each X modifier from Shift to Mod5, so
  // the row length is needed to split it.
  keymap.setModifiers({codes, size_t(codeCount)}, modifiers->keycodes_per_modifier);
  return {};
}

void internAtoms(xcb_connection_t* conn, x11Atoms& atoms) {
  static constexpr const char* names[] = {"_XEMBED",     "_XEMBED_INFO", "CLIPBOARD",
                                          "UTF8_STRING", "TARGETS",      "ORVANE_NATIVE_PASTE"};
  // Paired with `names` by position, so the two lists must keep the same order and length.
  xcb_atom_t* slots[] = {&atoms.embed, &atoms.embedInfo, &atoms.clipboard,
                         &atoms.utf8,  &atoms.targets,   &atoms.paste};
  xcb_intern_atom_cookie_t cookies[6];
  for (int i = 0; i < 6; ++i) {
    // The 0 asks the server to create the atom if no client has interned that name yet.
    cookies[i] = xcb_intern_atom(conn, 0, uint16_t(std::strlen(names[i])), names[i]);
  }
  for (int i = 0; i < 6; ++i) {
    xcb_generic_error_t* error = nullptr;
    xcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(conn, cookies[i], &error));
    free(error);
    *slots[i] = reply ? reply->atom : 0;
  }
  // WM_NAME is predefined by the protocol and needs no request.
  atoms.wmName = XCB_ATOM_WM_NAME;
}

}  // namespace orvane::ui::native
