// The editor's picture drawn at its physical size: the background grain scaled, and the border,
// panel, readout field, dial and both texts drawn there as vectors, so that they are sharp at
// every content scale. Everything that never changes is drawn once per size into a cached form;
// a new picture redraws only the dial or the readout when they changed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "render/context.h"

namespace orvane::ringmod {

// The parts of the picture a paint redrew, as physical rows [Top, Bottom); empty when nothing.
struct ringRows {
  int Top = 0;
  int Bottom = 0;
};

// The text field shown in the readout's place while a value is typed.
struct ringFieldLook {
  std::string_view text;
  size_t caret = 0;   // byte positions in text
  size_t anchor = 0;  // the selection's other end
  bool refused = false;
};

class ringPicture {
 public:
  // The RGBA picture of width x height pixels (4 bytes each, rows of width x 4 bytes) of the
  // edition (installer: the 2009 edition, logical height 130) with dial frame `glyph` and the
  // readout text. A new size or edition starts afresh.
  // With `field`, the text field replaces the readout.
  std::span<const uint8_t> paint(int width, int height, bool installer, int glyph,
                                 std::string_view readout, const ringFieldLook* field = nullptr);
  // The rows the last paint changed.
  ringRows changed() const { return changed_; }

 private:
  void drawForm();
  void drawField(const ringFieldLook& field);
  void restore(int x0, int y0, int x1, int y1);

  std::unique_ptr<render::Context> form_;   // all but the indicator and the readout
  std::unique_ptr<render::Context> frame_;  // the picture handed out
  int width_ = 0;
  int height_ = 0;
  bool installer_ = false;
  double scaleX_ = 1;
  double scaleY_ = 1;
  int glyph_ = -1;
  std::string readout_;
  ringRows changed_;
};

}  // namespace orvane::ringmod
