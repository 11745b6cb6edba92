#include "ringmod/editor/ring_x11.h"

#include <cmath>
#include <utility>

#include "ringmod/artwork/caption_text.h"

namespace orvane::ringmod {
namespace {

// X state bits and buttons the editor reads.
constexpr uint32_t shiftMask = 0x01;
constexpr uint32_t controlMask = 0x04;
constexpr int leftButton = 1;
constexpr int rightButton = 3;

constexpr float smallestScale = 0.5f;
constexpr float largestScale = 8;

// Rounds half away from zero.
int32_t scaled(int32_t side, float factor) {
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
  stop = std::move(stopTimer);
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

void ringX11::Remove() {
  if (window == nullptr) return;
  std::unique_ptr<ringPanel> old = std::move(window);
  editor::TimerStop oldStop = std::move(stop);
  window = nullptr;
  stop = nullptr;
  button = 0;
  attached = false;
  pixels.clear();
  if (oldStop) oldStop();
  old->Close();
  old.reset();
  finish();
}

Error ringX11::Resize(editor::EditorSize requested) {
  if (requested != target) return errRingFixedSize;
  if (window != nullptr && !window->Resize(requested.Width, requested.Height)) {
    return errRingResize;
  }
  size = requested;
  pixels.clear();
  draw();
  return {};
}

void ringX11::OnFocus(bool focused) {
  if (!focused && window != nullptr) release();
}

Error ringX11::SetScaleFactor(float factor) {
  if (!(factor >= smallestScale && factor <= largestScale)) return errRingScale;
  const editor::EditorSize previous = target;
  const editor::EditorSize wanted{scaled(logical.Width, factor), scaled(logical.Height, factor)};
  target = wanted;
  if (window == nullptr || target == size) return {};
  const uint64_t serial = windowSerial;
  if (Error err = context.RequestResize(wanted)) {
    if (target == wanted && current(serial)) target = previous;
    return err;
  }
  return {};
}

void ringX11::tick(uint64_t serial) {
  for (int handled = 0; handled < ringTickEvents; ++handled) {
    if (!current(serial)) return;
    ui::panel::Event event;
    if (!window->Next(event)) break;
    const double x = event.X * static_cast<double>(logical.Width) / size.Width;
    const double y = event.Y * static_cast<double>(logical.Height) / size.Height;
    switch (event.Kind) {
      case ui::panel::Expose:
        dirty = true;
        break;
      case ui::panel::Press:
        pressAt(event.Button, event.Modifiers, x, y);
        break;
      case ui::panel::Release:
        if (event.Button == button) release();
        break;
      case ui::panel::Blur:
        release();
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
  const int result = press(pressed == rightButton, (modifiers & controlMask) != 0, x, y);
  if (result != pressDragging || !current(serial)) return;
  window->Focus();
  if (window->Capture()) {
    button = pressed;
  } else {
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
  if (pixels.empty() || now != painted) {
    if (size == logical) {
      // The logical size keeps the pre-rendered strip and caption faces.
      std::span<uint8_t> rgba = bitmap.paint(logical.Height, source.installer, now.glyph);
      paintRingX11Text(rgba, source.installer, now.caption);
      pixels.assign(rgba.begin(), rgba.end());
    } else {
      const std::span<const uint8_t> rgba =
          picture.paint(size.Width, size.Height, source.installer, now.glyph, now.caption);
      pixels.assign(rgba.begin(), rgba.end());
    }
    painted = std::move(now);
    dirty = true;
  }
  if (dirty) {
    window->Draw(pixels);
    dirty = false;
  }
}

}  // namespace orvane::ringmod
