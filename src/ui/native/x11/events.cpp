// Translation of X events into the window layer's events, and the embedded
// client's side of the XEmbed messages.
#include "ui/native/x11/window.h"
#include "ui/native/x11/xembed.h"

namespace orvane::ui::native {

namespace {

// The same bit as XCB_MOD_MASK_CONTROL.
constexpr uint32_t stateControl = 0x04;

// X reports the state from just before the event: pressing the left button alone gives 0, and
// releasing it gives ButtonMaskLeft. The core state word has no bits for buttons 8 and 9, so they
// never show up here.
ButtonMask buttonsHeld(uint32_t state) {
  ButtonMask held = 0;
  if (state & XCB_BUTTON_MASK_1) held |= ButtonMaskLeft;
  if (state & XCB_BUTTON_MASK_2) held |= ButtonMaskMiddle;
  if (state & XCB_BUTTON_MASK_3) held |= ButtonMaskRight;
  return held;
}

// Shift, Lock and Control have fixed bits in X, while Mod1 as Alt and Mod4 as Meta follow the
// usual keyboard setup. A state of 0x0104 yields ModControl here and ButtonMaskLeft in
// buttonsHeld.
Modifiers modifiersHeld(uint32_t state) {
  Modifiers mods = 0;
  if (state & XCB_MOD_MASK_SHIFT) mods |= ModShift;
  if (state & XCB_MOD_MASK_CONTROL) mods |= ModControl;
  if (state & XCB_MOD_MASK_1) mods |= ModAlt;
  if (state & XCB_MOD_MASK_4) mods |= ModMeta;
  if (state & XCB_MOD_MASK_LOCK) mods |= ModCapsLock;
  return mods;
}

Button buttonOf(uint32_t x11Button) {
  switch (x11Button) {
    case 1:
      return ButtonLeft;
    case 2:
      return ButtonMiddle;
    case 3:
      return ButtonRight;
    case 8:
      return ButtonX1;
    case 9:
      return ButtonX2;
    default:
      return ButtonNone;
  }
}

// Coordinates are signed and relative to the window, so a drag under a pointer grab can report
// negative positions or ones beyond the window's size.
Event pointerEvent(EventKind kind, int16_t x, int16_t y, uint32_t state) {
  Event event;
  event.Kind = kind;
  event.X = x;
  event.Y = y;
  event.Buttons = buttonsHeld(state);
  event.Mods = modifiersHeld(state);
  event.RawState = state;
  return event;
}

// Button press and release; wheel buttons 4 to 7 report their press only.
bool buttonEvent(const xcb_button_press_event_t* press, bool down, Event& event) {
  const uint32_t button = press->detail;
  const bool wheel = button >= 4 && button <= 7;
  // X sends a press and a release for each wheel step; counting both would double the scrolling.
  // False tells translateEvent to dispatch nothing.
  if (wheel && !down) return false;
  event = pointerEvent(wheel  ? EventWheel
                       : down ? EventPointerDown
                              : EventPointerUp,
                       press->event_x, press->event_y, press->state);
  event.Clicks = 1;
  event.RawButton = button;
  if (wheel) {
    // Up and right are positive: button 4 gives WheelY +1 and button 7 gives WheelX +1. Button
    // stays ButtonNone for the wheel, and RawButton keeps the number.
    if (button == 4) event.WheelY = 1;
    if (button == 5) event.WheelY = -1;
    if (button == 6) event.WheelX = -1;
    if (button == 7) event.WheelX = 1;
  } else {
    event.Button = buttonOf(button);
  }
  return true;
}

Event keyEvent(const x11Keymap& keymap, const xcb_key_press_event_t* key, bool down) {
  Event event;
  event.Kind = down ? EventKeyDown : EventKeyUp;
  // The keysym depends on the modifier state as well as the keycode, and both Key and Rune are
  // derived from it.
  const uint32_t sym = keymap.lookup(key->detail, key->state);
  event.Key = keysymKey(sym);
  // With Control held the key is a command, not typed text, so Rune is 0 while Key and RawKey
  // still identify it.
  event.Rune = (key->state & stateControl) != 0 ? 0 : keysymRune(sym);
  event.Mods = modifiersHeld(key->state);
  event.RawKey = sym;
  event.RawState = key->state;
  event.x11Keycode = key->detail;
  return event;
}

// Null means the id is not registered, as for events still queued after onDestroyed has erased the
// window; the callers drop those.
x11Window* find(x11Display& d, uint32_t id) {
  auto it = d.windows.find(id);
  return it == d.windows.end() ? nullptr : it->second;
}

}  // namespace

// Routes one X event to the window it names. Pointer, key and focus cases fill `event` and break
// to the shared dispatch at the end; the others hand over to a window method or update shared
// state, and return. `w` is not used after that dispatch, because the handler may have closed the
// window.
void translateEvent(x11Display& d, const xcb_generic_event_t* generic) {
  // Events that another client sent carry bit 0x80.
  const uint8_t type = generic->response_type & 0x7F;
  Event event;
  x11Window* w = nullptr;
  switch (type) {
    case XCB_MOTION_NOTIFY: {
      auto* motion = reinterpret_cast<const xcb_motion_notify_event_t*>(generic);
      if ((w = find(d, motion->event)) == nullptr) return;
      event = pointerEvent(EventPointerMove, motion->event_x, motion->event_y, motion->state);
      break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      // XCB gives presses and releases the same struct, as it does for enter and leave and for the
      // two key events, so one cast serves each pair.
      auto* press = reinterpret_cast<const xcb_button_press_event_t*>(generic);
      if ((w = find(d, press->event)) == nullptr) return;
      if (!buttonEvent(press, type == XCB_BUTTON_PRESS, event)) return;
      break;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
      auto* crossing = reinterpret_cast<const xcb_enter_notify_event_t*>(generic);
      if ((w = find(d, crossing->event)) == nullptr) return;
      event = pointerEvent(type == XCB_ENTER_NOTIFY ? EventPointerEnter : EventPointerLeave,
                           crossing->event_x, crossing->event_y, crossing->state);
      break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      auto* key = reinterpret_cast<const xcb_key_press_event_t*>(generic);
      if ((w = find(d, key->event)) == nullptr) return;
      event = keyEvent(d.keymap, key, type == XCB_KEY_PRESS);
      break;
    }
    case XCB_EXPOSE: {
      auto* expose = reinterpret_cast<const xcb_expose_event_t*>(generic);
      // Only the last of a series counts.
      if (expose->count != 0 || (w = find(d, expose->window)) == nullptr) return;
      w->onExpose();
      return;
    }
    case XCB_FOCUS_IN: {
      auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(generic);
      if ((w = find(d, focus->event)) == nullptr) return;
      // Modes other than normal come from grabs, which do not really move the focus. The inferior
      // detail means it came from a child window, and the pointer detail means only that the
      // pointer lies in this window while another holds the focus.
      if (w->input_ == 0 || focus->mode != XCB_NOTIFY_MODE_NORMAL ||
          focus->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
          focus->detail == XCB_NOTIFY_DETAIL_POINTER) {
        return;
      }
      event.Kind = EventFocusIn;
      break;
    }
    case XCB_FOCUS_OUT: {
      auto* focus = reinterpret_cast<const xcb_focus_out_event_t*>(generic);
      if ((w = find(d, focus->event)) == nullptr) return;
      // Unlike FocusIn, a window without input still reports FocusOut here, the pointer detail
      // included.
      if (focus->mode != XCB_NOTIFY_MODE_NORMAL || focus->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
          (w->input_ != 0 && focus->detail == XCB_NOTIFY_DETAIL_POINTER)) {
        return;
      }
      event.Kind = EventFocusOut;
      break;
    }
    case XCB_UNMAP_NOTIFY: {
      auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(generic);
      // The two ids differ when a parent is told about its child; only the window's own unmapping
      // counts. It is passed on as a loss of focus, since a hidden window cannot keep it.
      if (unmap->event != unmap->window || (w = find(d, unmap->event)) == nullptr) return;
      event.Kind = EventFocusOut;
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      auto* destroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(generic);
      // Same test as for unmapping: the destruction of a child must not mark this window as dead.
      if (destroy->event != destroy->window || (w = find(d, destroy->event)) == nullptr) return;
      w->onDestroyed();
      return;
    }
    case XCB_CLIENT_MESSAGE: {
      auto* message = reinterpret_cast<const xcb_client_message_event_t*>(generic);
      if ((w = find(d, message->window)) == nullptr) return;
      w->onClientMessage(message);
      return;
    }
    case XCB_MAPPING_NOTIFY: {
      auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(generic);
      // A pointer mapping change alters button order, not keys, so it needs no reload. The event
      // names no window because the map is shared by the whole connection.
      if (mapping->request == XCB_MAPPING_MODIFIER || mapping->request == XCB_MAPPING_KEYBOARD) {
        // A failure keeps what could be read; the old map is better than none.
        (void)loadKeymap(d.conn, d.keymap);
      }
      return;
    }
    case XCB_SELECTION_REQUEST: {
      auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(generic);
      if ((w = find(d, request->owner)) == nullptr) return;
      w->onSelectionRequest(request);
      return;
    }
    case XCB_SELECTION_CLEAR: {
      auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(generic);
      if ((w = find(d, clear->owner)) == nullptr) return;
      // Another client now owns the clipboard, so the kept text is out of date; with copied_
      // empty, onSelectionRequest refuses to serve.
      if (clear->selection == d.atoms.clipboard) w->copied_.clear();
      return;
    }
    case XCB_SELECTION_NOTIFY: {
      auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(generic);
      for (auto& [id, window] : d.windows) {
        // The answer names the temporary requestor window, which is not a key in `windows`, so
        // each window's pending paste is compared instead. The return right after the call keeps
        // the loop from going on over a map that a handler may have changed.
        if (window->pasteRequestor_ != 0 && window->pasteRequestor_ == notify->requestor) {
          window->onSelectionNotify(notify);
          return;
        }
      }
      return;
    }
    default:
      return;
  }
  w->dispatch(event);
}

void x11Window::onExpose() {
  // The kept frame goes back over the full height, whatever area was exposed, before the handler
  // hears of it. Without a kept frame the event alone prompts a redraw.
  if (frameOK_) (void)put(id_, 0, height_);
  Event event;
  event.Kind = EventExpose;
  dispatch(event);
}

void x11Window::onDestroyed() {
  // State changes come before the dispatch: a handler that calls setClipboard or requestPaste now
  // gets ErrParentGone, and later events for this id find no window.
  dead_ = true;
  d_->windows.erase(id_);
  destroyReported_ = true;
  Event event;
  event.Kind = EventDestroyed;
  dispatch(event);
}

void x11Window::onClientMessage(const xcb_client_message_event_t* message) {
  // The test for 0 matters when _XEMBED could not be interned, since the type comparison would
  // then be against an empty atom.
  if (message->type != d_->atoms.embed || message->format != 32 || d_->atoms.embed == 0) return;
  Event event;
  // An XEmbed message carries the time in word 0, the message code in word 1, a detail in word 2
  // and its data from word 3 on; for kEmbeddedNotify, word 3 is the embedder's window id.
  switch (message->data.data32[1]) {
    case xembed::kEmbeddedNotify:
      embedder_ = message->data.data32[3];
      return;
    case xembed::kWindowDeactivate:
    // Deactivating the host's window and moving the focus within it both end keyboard input here,
    // so they give the same event.
    case xembed::kFocusOut:
      event.Kind = EventFocusOut;
      break;
    case xembed::kFocusIn:
      // A window opened without input does not report gaining focus, matching the XCB_FOCUS_IN
      // case in translateEvent, while a loss is still passed on.
      if (input_ == 0) return;
      event.Kind = EventFocusIn;
      break;
    default:
      return;
  }
  dispatch(event);
}

}  // namespace orvane::ui::native
