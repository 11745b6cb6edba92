// The platform-neutral part of the ring modulator's editor: the dial's drag and reset
// gestures, turned into edit gestures on the Frequency parameter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/editor/editor_context.h"
#include "runtime/editor/editor_types.h"
#include "runtime/param/parameter.h"

namespace orvane::ringmod {

// What the editor needs of its ring modulator. The processor outlives its editors.
struct ringEditorSource {
  const param::Parameter* frequency = nullptr;    // "Frequency", read atomically, never cached
  bool installer = false;                         // the 2009 edition's look
  std::string (*format)(double plain) = nullptr;  // the processor's value text
};

// What a picture shows: the dial frame and the readout.
struct ringFrame {
  int glyph = -1;
  std::string caption;

  friend bool operator==(const ringFrame&, const ringFrame&) = default;
};

// Steps in dial position (0 to 1 over the dial's whole sweep of 270 degrees). A wheel notch
// moves the dial by wheelStep (with Shift wheelFineStep); Up and Down by keyStep, Page Up and
// Page Down by pageStep.
inline constexpr double wheelStep = 0.01;
inline constexpr double wheelFineStep = 0.001;
inline constexpr double keyStep = 0.01;
inline constexpr double pageStep = 0.1;
// Timer ticks without a notch after which a wheel burst's gesture ends (10 x 40 ms).
inline constexpr int wheelQuietTicks = 10;

// What press reports.
inline constexpr int pressOutside = 0;    // not on the dial
inline constexpr int pressAbandoned = 1;  // the host detached or re-entered the editor meanwhile
inline constexpr int pressDragging = 2;   // a drag has started

class ringControls {
 public:
  ringControls(ringEditorSource source, editor::EditorContext context);

  // The parameter's current plain value, rounded to a 32-bit float.
  double plain() const;
  // The dial frame and readout of plain().
  ringFrame frame() const;

  // A press at logical (x, y): outside the dial square nothing happens. Otherwise any gesture
  // ends, a reset sets dialReset in a gesture of its own, and a drag starts.
  int press(bool circular, bool reset, double x, double y);
  // A pointer move at logical (x, y) while dragging; fine divides a vertical drag's speed by 10.
  void move(bool fine, double x, double y);
  // Sets `value`, clamped into the parameter's range, opening an edit gesture if none is open.
  void edit(double value);
  // Ends the gesture: the drag stops and an open edit is closed.
  void finish();

  // One wheel burst is one gesture: the first notch ends any other gesture and begins it, each
  // notch moves the dial by `notches` steps (up is positive) and sends one perform, and the
  // gesture ends after wheelQuietTicks quiet ticks or at the next other gesture. Ignored during
  // a drag.
  void wheel(int notches, bool fine);
  // Called on every timer tick: ends a wheel burst that has been quiet long enough.
  void idle();
  // Moves the dial by `delta` in dial position, as a complete gesture of its own.
  void nudge(double delta);
  // Sets `value` (clamped) as a complete gesture of its own.
  void set(double value);
  // Sets the value `text` means to the parameter's own parser, as one complete gesture. False,
  // changing nothing, when the parser refuses the text.
  bool setText(std::string_view text);

  ringEditorSource source;
  editor::EditorContext context;
  editor::EditorSize logical;  // the picture size
  editor::EditorSize size;     // the window's physical size
  editor::EditorSize target;   // the physical size of the last scale factor
  bool attached = false;       // a window exists and edits may be made
  bool circular = false;       // the drag follows the pointer's angle around the dial
  double lastY = 0;            // logical y of the previous vertical-drag sample
  bool dragging = false;
  bool editing = false;   // a begin-edit was sent and not yet ended
  bool wheeling = false;  // the open gesture is a wheel burst
  int quietTicks = 0;     // ticks since the wheel burst's last notch
  // Counts ended gestures. A step that calls the host notes it before and abandons itself when
  // it changed meanwhile: the host may have re-entered or detached the editor.
  uint64_t gesture = 0;
};

}  // namespace orvane::ringmod
