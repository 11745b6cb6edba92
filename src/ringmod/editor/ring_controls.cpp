/*
 * Turns pointer, wheel, key and text input into begin, perform and end calls on one parameter.
 * Value changes go through edit, which opens a host gesture on demand; finish closes it and
 * advances the gesture counter. The host may re-enter or detach the editor during such a call, so
 * the steps that go on afterwards compare the counter with the value they expect and give up when
 * it differs. The value is not cached: each step reads it from the parameter again.
 */
#include "ringmod/editor/ring_controls.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "ringmod/editor/dial.h"

namespace orvane::ringmod {
namespace {

// The dial square in logical pixels, and its centre.
constexpr double dialRight = dialLeft + dialSize;
constexpr double dialBottom = dialTop + dialSize;
constexpr double dialCentreX = dialLeft + dialSize / 2;  // 72
constexpr double dialCentreY = dialTop + dialSize / 2;   // 64

// Logical pixels of vertical movement that sweep the whole dial.
constexpr double dragSpan = 400;
constexpr double fineFactor = 0.1;

// The circular drag maps the dial's 270 degrees linearly onto this many hertz, from the lower
// left; values above circularHighest (the lower right) are ignored.
constexpr float circularSpan = 1000.99f;
constexpr float circularLowest = 0.01f;
constexpr double circularHighest = 1000;

}  // namespace

ringControls::ringControls(ringEditorSource source, editor::EditorContext context)
    : source(source), context(std::move(context)) {
  logical = {editorWidth, source.installer ? installerEditorHeight : editorHeight};
  size = logical;
  target = logical;
}

double ringControls::plain() const {
  const param::Parameter& frequency = *source.frequency;
  return static_cast<float>(frequency.Denormalize(frequency.GetNormalized()));
}

ringFrame ringControls::frame() const {
  // One read serves both parts, so the glyph and the caption agree even if the parameter changes
  // meanwhile.
  const double value = plain();
  return {dialGlyph(value), source.format != nullptr ? source.format(value) : std::string()};
}

int ringControls::press(bool circularDrag, bool reset, double x, double y) {
  if (x < dialLeft || x >= dialRight || y < dialTop || y >= dialBottom) return pressOutside;
  const uint64_t g = gesture;
  finish();
  // finish adds exactly one to the counter, so any other value means that another gesture ended
  // while the host was being called.
  if (!attached || gesture != g + 1) return pressAbandoned;
  if (reset) {
    edit(dialReset);
    if (!attached || gesture != g + 1) return pressAbandoned;
    finish();
    if (!attached || gesture != g + 2) return pressAbandoned;
  }
  circular = circularDrag;
  lastY = y;
  dragging = true;
  return pressDragging;
}

void ringControls::move(bool fine, double x, double y) {
  if (!dragging) return;
  if (!circular) {
    double delta = (lastY - y) / dragSpan;
    // Each move is measured from the previous one, so switching fine on or off during a drag does
    // not make the dial jump. Moving 40 pixels up adds 0.1, or 0.01 when fine.
    lastY = y;
    if (fine) delta *= fineFactor;
    edit(dialValue(dialPosition(plain()) + delta));
    return;
  }
  // Clockwise from straight up, starting at the lower left (-135 degrees).
  const double degrees = std::atan2(x - dialCentreX, dialCentreY - y) * 180 / std::numbers::pi;
  // atan2 gives -180 to 180, so adding 360 keeps the argument of fmod positive: straight left,
  // -90, becomes 45.
  const double angle = std::fmod(degrees + 135 + 360, 360);
  double value = angle * circularSpan / 270;
  // Angles past the lower right wrap to the low end: 300 degrees gives 1112.21, then 111.22. Just
  // above 1000 the subtraction would land below the lowest frequency, so it is undone and the
  // range test below drops the move.
  if (value > circularHighest) {
    value -= circularSpan;
    if (value < circularLowest) value += circularSpan;
  }
  if (value >= circularLowest && value <= circularHighest) edit(static_cast<float>(value));
}

void ringControls::edit(double value) {
  const param::Parameter& frequency = *source.frequency;
  value = std::clamp(value, frequency.Min(), frequency.Max());
  // Comparing as 32-bit floats before BeginEdit means that an edit which changes nothing opens no
  // host gesture.
  if (!attached || static_cast<float>(value) == static_cast<float>(plain())) return;
  const uint32_t id = frequency.ID();
  if (!editing) {
    const uint64_t g = gesture;
    if (context.Parameters.BeginEdit(id)) return;
    if (!attached || gesture != g) {
      // The host detached or re-entered the editor during the call; that gesture is over.
      (void)context.Parameters.EndEdit(id);
      return;
    }
    // Set only after the check above: a finish that ran inside BeginEdit could not have ended this
    // begin, so that branch sends the end itself.
    editing = true;
  }
  (void)context.Parameters.PerformEdit(id, frequency.Normalize(value));
}

void ringControls::wheel(int notches, bool fine) {
  if (dragging || notches == 0) return;
  if (!wheeling) {
    const uint64_t g = gesture;
    finish();
    if (!attached || gesture != g + 1) return;
    wheeling = true;
  }
  quietTicks = 0;
  const double step = fine ? wheelFineStep : wheelStep;
  edit(dialValue(dialPosition(plain()) + notches * step));
}

void ringControls::idle() {
  if (wheeling && ++quietTicks >= wheelQuietTicks) finish();
}

void ringControls::nudge(double delta) { set(dialValue(dialPosition(plain()) + delta)); }

void ringControls::set(double value) {
  const uint64_t g = gesture;
  finish();
  if (!attached || gesture != g + 1) return;
  edit(value);
  // If the host ended the gesture during edit, a second finish here could close one that was
  // started since.
  if (gesture == g + 1) finish();
}

bool ringControls::setText(std::string_view text) {
  const param::Parameter& frequency = *source.frequency;
  const Result<double> parsed = frequency.ParseValue(text);
  if (parsed.error) return false;
  set(frequency.Denormalize(parsed.value));
  return true;
}

void ringControls::finish() {
  // The counter moves even when nothing was open, which lets callers expect exactly g + 1. All
  // state is cleared before EndEdit, so a nested finish sends no second end.
  ++gesture;
  dragging = false;
  wheeling = false;
  quietTicks = 0;
  if (editing) {
    editing = false;
    (void)context.Parameters.EndEdit(source.frequency->ID());
  }
}

}  // namespace orvane::ringmod
