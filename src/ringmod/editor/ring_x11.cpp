/*
 * Runs one embedded X11 window for the dial: each host timer tick takes queued window events,
 * turns them into dial gestures, key steps or text-field edits, and ends in draw(), which presents
 * what changed. The host's own key, wheel and focus calls join the same paths and draw for
 * themselves. A call out to the host can come back in and remove the editor, so steps note
 * windowSerial beforehand and ask current() before they touch the window again. Of the two sizes,
 * target is the one asked for and size the one in use.
 */
#include "ringmod/editor/ring_x11.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ringmod/artwork/caption_text.h"
#include "ringmod/artwork/dial_strip.h"
#include "ringmod/editor/ring_keys.h"

namespace orvane::ringmod {
namespace {

// X state bits and buttons the editor reads.
constexpr uint32_t shiftMask = 0x01;
constexpr uint32_t controlMask = 0x04;
constexpr int leftButton = 1;
constexpr int rightButton = 3;
constexpr int wheelUp = 4;
constexpr int wheelDown = 5;

// The readout's dark field in logical pixels: a double-click there opens the text field.
constexpr double readoutLeft = 16;
constexpr double readoutTop = 94;
constexpr double readoutRight = 130;
constexpr double readoutBottom = 111;
// The longest time between the two presses of a double-click.
constexpr std::chrono::milliseconds doubleClick{400};

constexpr float smallestScale = 0.5f;
constexpr float largestScale = 8;

// Rounds half away from zero.
int32_t scaled(int32_t side, float factor) {
  // A side of 125 at factor 1.5 gives 187.5 and becomes 188.
  return static_cast<int32_t>(std::round(static_cast<double>(side) * factor));
}

}  // namespace

ringX11::ringX11(ringEditorSource source, editor::EditorContext context, ringPanelOpener openPanel)
    : ringControls(source, std::move(context)), openPanel(std::move(openPanel)) {}

ringX11::~ringX11() { Remove(); }

bool ringX11::SupportsPlatform(editor::EditorPlatform platform) {
  return platform == editor::kPlatformX11EmbedWindowID;
}

Error ringX11::Attach(editor::EditorPlatform platform, uintptr_t parent) {
  if (!SupportsPlatform(platform) || parent == 0 || window != nullptr) return errRingAttachment;
  std::unique_ptr<ringPanel> opened =
      openPanel ? openPanel(parent, size.Width, size.Height) : nullptr;
  if (!opened) return errRingOpen;
  window = std::move(opened);
  // Each opened window gets a new number, so a late tick meant for an earlier window fails
  // current() and does nothing.
  const uint64_t serial = ++windowSerial;
  attached = true;
  dirty = true;
  window->WatchInput();

  auto [stopTimer, err] = context.StartTimer(ringTimerInterval, [this, serial] { tick(serial); });
  if (err) {
    if (current(serial)) Remove();
    return err;
  }
  if (!current(serial)) {
    // The host removed the view while the timer was being registered.
    if (stopTimer) stopTimer();
    return errRingRemovedDuringTimer;
  }
  // Kept only now: a Remove during StartTimer finds stop empty, which is why the branch above has
  // to stop the timer itself.
  stop = std::move(stopTimer);
  // A scale set while detached changed only target, so the host is asked for that size here. If it
  // refuses, target falls back to the size in use.
  if (target != size) {
    const editor::EditorSize wanted = target;
    if (context.RequestResize(wanted) && current(serial)) target = size;
  }
  if (!current(serial)) return errRingRemovedDuringAttach;
  if (!window->Alive()) {
    Remove();
    return errRingParentDestroyed;
  }
  draw();
  return {};
}

// Moves the window and the timer stop into locals and clears the state before calling anything, so
// a nested Remove returns at the first test and current() is already false. The gesture ends last,
// when the window is gone.
void ringX11::Remove() {
  if (window == nullptr) return;
  std::unique_ptr<ringPanel> old = std::move(window);
  editor::TimerStop oldStop = std::move(stop);
  window = nullptr;
  stop = nullptr;
  button = 0;
  attached = false;
  keyboard = false;
  field.close();
  // A view into the bitmap's or picture's memory, not a copy; emptying it also makes the next
  // draw() render afresh.
  pixels = {};
  if (oldStop) oldStop();
  old->Close();
  old.reset();
  finish();
}

Error ringX11::Resize(editor::EditorSize requested) {
  // The host may only confirm the size that the scale factor led to; a failed window resize below
  // leaves size and pixels as they were.
  if (requested != target) return errRingFixedSize;
  if (window != nullptr && !window->Resize(requested.Width, requested.Height)) {
    return errRingResize;
  }
  size = requested;
  pixels = {};
  draw();
  return {};
}

// Only losing the focus matters: typed text is dropped without a commit and a drag ends.
void ringX11::OnFocus(bool focused) {
  if (!focused && window != nullptr) {
    field.close();
    release();
    draw();
  }
}

bool ringX11::OnKey(editor::EditorKey pressed, bool down) {
  // With the X focus the same press arrives as an X key event.
  if (window == nullptr || keyboard) return false;
  // A key-up changes nothing; it counts as handled only while the field is open.
  if (!down) return field.isOpen();
  const uint64_t serial = windowSerial;
  const bool handled = key(ringHostKey(pressed));
  if (current(serial)) draw();
  return handled;
}

bool ringX11::OnWheel(float distance) {
  if (window == nullptr || !(distance != 0) || field.isOpen()) return false;
  // Rounds to whole notches but moves by at least one: 0.3 gives 1, -0.2 gives -1, and 250 is held
  // to 100.
  long notches = std::lround(distance);
  if (notches == 0) notches = distance > 0 ? 1 : -1;
  const uint64_t serial = windowSerial;
  wheel(static_cast<int>(std::clamp(notches, -100L, 100L)), false);
  if (current(serial)) draw();
  return true;
}

bool ringX11::key(const ringKeyPress& press) {
  if (press.key == ringKey::None) return false;
  // An open field takes every recognised key, so none reaches the dial or is reported as
  // unhandled.
  if (field.isOpen()) {
    if (press.key == ringKey::Enter) {
      commitField();
      return true;
    }
    if (press.key == ringKey::Escape) {
      field.close();
      return true;
    }
    if (press.key == ringKey::Character && press.control) {
      switch (press.character) {
        case 'c':
        case 'C':
          if (window != nullptr) window->SetClipboard(field.selected());
          return true;
        case 'x':
        case 'X':
          if (window != nullptr) window->SetClipboard(field.cut());
          return true;
        case 'v':
        case 'V':
          // Only asks for the text; it arrives later as a Clipboard event in tick().
          if (window != nullptr) window->RequestPaste();
          return true;
        default:
          break;
      }
    }
    // Up, Page Up and the like do nothing while typing.
    field.edit(press);
    return true;
  }
  if (button != 0) return false;  // not during a drag
  const param::Parameter& frequency = *source.frequency;
  switch (press.key) {
    case ringKey::Up:
      nudge(keyStep);
      return true;
    case ringKey::Down:
      nudge(-keyStep);
      return true;
    case ringKey::PageUp:
      nudge(pageStep);
      return true;
    case ringKey::PageDown:
      nudge(-pageStep);
      return true;
    case ringKey::Home:
      set(frequency.Min());
      return true;
    case ringKey::End:
      set(frequency.Max());
      return true;
    case ringKey::Enter:
      openField();
      return true;
    default:
      return false;
  }
}

void ringX11::openField() {
  if (window == nullptr) return;
  const uint64_t serial = windowSerial;
  // Ends any gesture before typing starts. That may reach the host, hence the check before the
  // window is used.
  finish();
  if (!current(serial)) return;
  field.open(frame().caption);
  window->Focus();
}

void ringX11::commitField() {
  const std::string text = field.text();
  const uint64_t serial = windowSerial;
  // The field closes first: the host may re-enter the editor while it hears the edit.
  field.close();
  if (!setText(text) && current(serial)) {
    field.open(text);
    field.refuse();
  }
}

Error ringX11::SetScaleFactor(float factor) {
  // Written as a negated range test so that NaN is refused too.
  if (!(factor >= smallestScale && factor <= largestScale)) return errRingScale;
  const editor::EditorSize previous = target;
  const editor::EditorSize wanted{scaled(logical.Width, factor), scaled(logical.Height, factor)};
  // Set before the request, because the host may call Resize from inside it and Resize accepts
  // nothing but target.
  target = wanted;
  // Without a window the new target just waits: InitialSize reports it and Attach requests it.
  if (window == nullptr || target == size) return {};
  const uint64_t serial = windowSerial;
  if (Error err = context.RequestResize(wanted)) {
    // Goes back only if target is still this call's value; a nested call with another factor keeps
    // its own.
    if (target == wanted && current(serial)) target = previous;
    return err;
  }
  return {};
}

void ringX11::tick(uint64_t serial) {
  // Before the events: a notch among them starts the quiet time afresh.
  idle();
  // The limit keeps a flood of events from holding up the host: 300 queued events take three
  // ticks, 128, 128 and 44.
  for (int handled = 0; handled < ringTickEvents; ++handled) {
    if (!current(serial)) return;
    ui::panel::Event event;
    if (!window->Next(event)) break;
    // Events come in window pixels, hit tests use logical ones: in a window twice the logical
    // width, 100 becomes 50.
    const double x = event.X * static_cast<double>(logical.Width) / size.Width;
    const double y = event.Y * static_cast<double>(logical.Height) / size.Height;
    switch (event.Kind) {
      case ui::panel::Expose:
        dirty = true;
        break;
      case ui::panel::Press:
        // X reports wheel notches as button presses. They count only over the dial and never reach
        // pressAt.
        if (event.Button == wheelUp || event.Button == wheelDown) {
          if (!field.isOpen() && x >= dialLeft && x < dialLeft + dialSize && y >= dialTop &&
              y < dialTop + dialSize) {
            wheel(event.Button == wheelUp ? 1 : -1, (event.Modifiers & shiftMask) != 0);
          }
        } else {
          pressAt(event.Button, event.Modifiers, x, y);
        }
        break;
      case ui::panel::Release:
        if (event.Button == button) release();
        break;
      case ui::panel::FocusIn:
        // From here on OnKey declines the host's copy of each key, or one press would act twice.
        keyboard = true;
        break;
      case ui::panel::Blur:
        keyboard = false;
        field.close();
        release();
        break;
      case ui::panel::KeyDown:
        key(ringXKey(event.Key, event.Modifiers));
        break;
      case ui::panel::Clipboard:
        // A paste that arrives after the field has closed is dropped.
        if (field.isOpen() && event.HasText) field.insert(event.Text);
        break;
      case ui::panel::Motion:
        move((event.Modifiers & shiftMask) != 0, x, y);
        break;
      case ui::panel::Destroy:
        // The parent or the X server is gone: stop quietly.
        Remove();
        return;
      default:
        break;
    }
  }
  if (current(serial)) draw();
}

void ringX11::pressAt(int pressed, uint32_t modifiers, double x, double y) {
  if ((pressed != leftButton && pressed != rightButton) || button != 0) return;
  const uint64_t serial = windowSerial;
  const bool onReadout =
      x >= readoutLeft && x < readoutRight && y >= readoutTop && y < readoutBottom;
  if (field.isOpen()) {
    // A press beside the open field cancels it; one on it keeps it.
    if (onReadout) return;
    // The same press then carries on below, so it can start a drag at once.
    field.close();
  }
  if (onReadout && pressed == leftButton) {
    const auto now = std::chrono::steady_clock::now();
    if (now - readoutPress <= doubleClick) {
      // Forgotten once used, so a quick press after the field closes starts a new pair rather than
      // completing this one.
      readoutPress = {};
      openField();
    } else {
      readoutPress = now;
    }
    return;
  }
  const int result = press(pressed == rightButton, (modifiers & controlMask) != 0, x, y);
  if (result != pressDragging || !current(serial)) return;
  window->Focus();
  if (window->Capture()) {
    button = pressed;
  } else {
    // Without the grab, button stays 0 and the release event would not match it, so the gesture is
    // ended here.
    finish();
  }
}

void ringX11::release() {
  if (button != 0) {
    button = 0;
    if (window != nullptr) window->EndCapture();
  }
  finish();
}

void ringX11::draw() {
  if (window == nullptr) return;
  ringFrame now = frame();
  ringFieldState nowField = field.state();
  if (pixels.empty() || now != painted || nowField != paintedField) {
    // The bitmap has no text field, so an open field goes through the picture even at the logical
    // size.
    if (size == logical && !nowField.open) {
      // The logical size keeps the pre-rendered strip and caption faces.
      std::span<uint8_t> rgba = bitmap.paint(logical.Height, source.installer, now.glyph);
      paintRingX11Text(rgba, source.installer, now.caption);
      pixels = rgba;
      viaPicture = false;
      dirty = true;
    } else {
      const ringFieldLook look{nowField.text, nowField.caret, nowField.anchor, nowField.refused};
      const std::span<const uint8_t> rgba =
          picture.paint(size.Width, size.Height, source.installer, now.glyph, now.caption,
                        nowField.open ? &look : nullptr);
      const ringRows rows = picture.changed();
      // The changed rows are of use only when the window already shows a frame from the picture;
      // after a bitmap frame or cleared pixels everything is presented.
      if (!viaPicture || pixels.empty()) {
        dirty = true;
      } else if (rows.Bottom > rows.Top) {
        const bool none = changedRows.Bottom <= changedRows.Top;
        changedRows.Top = none ? rows.Top : std::min(changedRows.Top, rows.Top);
        changedRows.Bottom = std::max(changedRows.Bottom, rows.Bottom);
      }
      pixels = rgba;
      viaPicture = true;
    }
    painted = std::move(now);
    paintedField = std::move(nowField);
  }
  // A whole-frame draw covers any changed rows, so both marks are cleared afterwards. With neither
  // set, nothing is sent to the window.
  if (dirty) {
    window->Draw(pixels);
  } else if (changedRows.Bottom > changedRows.Top) {
    // Only the dial's or the readout's rows changed since the frame shown.
    window->DrawRows(pixels, changedRows.Top, changedRows.Bottom);
  }
  dirty = false;
  changedRows = {};
}

}  // namespace orvane::ringmod
