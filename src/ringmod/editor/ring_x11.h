// The ring modulator's editor: one embedded X11 panel with the Frequency dial and its readout,
// driven by a host timer every 40 ms. It takes input and follows the host's content scale, but
// its logical picture has a fixed size.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/error.h"
#include "ringmod/artwork/ring_bitmap.h"
#include "ringmod/artwork/ring_picture.h"
#include "ringmod/editor/ring_controls.h"
#include "ringmod/editor/ring_field.h"
#include "ringmod/editor/ring_panel.h"
#include "runtime/editor/editor.h"

namespace orvane::ringmod {

inline constexpr Sentinel errRingAttachment{"invalid Ring Modulator X11 attachment"};
inline constexpr Sentinel errRingOpen{"could not open Ring Modulator X11 editor"};
inline constexpr Sentinel errRingRemovedDuringTimer{
    "Ring Modulator X11 editor was removed during timer registration"};
inline constexpr Sentinel errRingRemovedDuringAttach{
    "Ring Modulator X11 editor was removed during attachment"};
inline constexpr Sentinel errRingParentDestroyed{
    "Ring Modulator X11 parent was destroyed during attachment"};
inline constexpr Sentinel errRingFixedSize{"Ring Modulator editor has a fixed logical size"};
inline constexpr Sentinel errRingResize{"could not resize Ring Modulator X11 editor"};
inline constexpr Sentinel errRingScale{"invalid Ring Modulator editor scale"};

// The host timer's interval, and the most events one tick handles.
inline constexpr std::chrono::milliseconds ringTimerInterval{40};
inline constexpr int ringTickEvents = 128;

class ringX11 final : public ringControls,
                      public editor::EditorView,
                      public editor::EditorInput,
                      public editor::ScalableEditor {
 public:
  // A detached editor whose picture, size and target are the edition's logical size.
  ringX11(ringEditorSource source, editor::EditorContext context,
          ringPanelOpener openPanel = ringX11PanelOpener());
  ~ringX11() override;  // removes the window if there still is one

  Error Attach(editor::EditorPlatform platform, uintptr_t parent) override;
  editor::EditorSize InitialSize() override { return target; }
  void Remove() override;
  Error Resize(editor::EditorSize size) override;
  bool SupportsPlatform(editor::EditorPlatform platform) override;

  // The host's focus, key and wheel calls; hosts that keep the keyboard forward keys here.
  void OnFocus(bool focused) override;
  bool OnKey(editor::EditorKey key, bool down) override;
  bool OnWheel(float distance) override;

  Error SetScaleFactor(float factor) override;

  // What the last rendered frame shows, and its pixels at the window's size (empty when
  // detached or before the first draw).
  const ringFrame& Painted() const { return painted; }
  std::span<const uint8_t> Pixels() const { return pixels; }

 private:
  // The work of one timer tick for the window opened as `serial`.
  void tick(uint64_t serial);
  void pressAt(int pressed, uint32_t modifiers, double x, double y);
  // Ends the pointer grab, then the gesture.
  void release();
  // A key press, from X or from the host: the text field's when it is open, else the dial's.
  bool key(const ringKeyPress& press);
  // Opens the text field on the readout and asks for the keyboard.
  void openField();
  // Commits the field's text through the parameter's parser; a refusal keeps it open, red.
  void commitField();
  // Renders a new frame when the dial frame or readout changed, and presents it when needed.
  void draw();
  // Whether the window opened as `serial` is still the editor's.
  bool current(uint64_t serial) const { return window != nullptr && windowSerial == serial; }

  ringPanelOpener openPanel;
  std::unique_ptr<ringPanel> window;
  // Counts opened windows, so that a step can tell whether its window is still the one in use.
  uint64_t windowSerial = 0;
  editor::TimerStop stop;
  int button = 0;  // the X button that holds the pointer grab, 0 if none
  ringField field;
  bool keyboard = false;  // the window holds the X keyboard focus
  // When the last press on the readout came, for telling a double-click.
  std::chrono::steady_clock::time_point readoutPress{};
  ringBitmap bitmap;    // the picture at the logical size
  ringPicture picture;  // the picture at any other size
  ringFrame painted;
  ringFieldState paintedField;
  // The last rendered frame: the bitmap's or the picture's pixels, kept until their next paint.
  std::span<const uint8_t> pixels;
  bool dirty = false;       // the whole frame must be presented again
  ringRows changedRows;     // rows of the frame not yet presented, when not dirty
  bool viaPicture = false;  // the last frame came from `picture`
};

}  // namespace orvane::ringmod
