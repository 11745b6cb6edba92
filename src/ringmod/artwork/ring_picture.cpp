/*
 * Composes the editor's picture in two layers of equal size: form_ holds what stays put, and
 * frame_ starts as its copy and takes the dial indicator and the readout or text field. paint
 * compares each request with what frame_ shows and, before it redraws a part, has that part's
 * rectangle copied back from form_, so the old drawing is gone. restore gathers the touched rows
 * in changed_, which paint empties first. The scales must be set before drawForm runs, and form_
 * must be finished before frame_ copies it.
 */
#include "ringmod/artwork/ring_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "ringmod/artwork/caption_outline.h"
#include "ringmod/artwork/caption_style.h"
#include "ringmod/artwork/caption_text.h"
#include "ringmod/artwork/dial_shape.h"
#include "ringmod/artwork/dial_strip.h"
#include "ringmod/artwork/ring_form.h"
#include "ringmod/artwork/ring_x11_face.h"

namespace orvane::ringmod {
namespace {

constexpr int grainFilter = 1;  // bilinear

// The text field's box in logical pixels: inside the readout's dark field, as tall as the
// readout's bounds.
constexpr double fieldLeft = 19;
constexpr double fieldRight = 128;
constexpr render::Color fieldPaper{242, 241, 238, 255};
constexpr render::Color fieldSelection{168, 196, 232, 255};
constexpr std::array<int, 3> fieldInk{38, 36, 32};
// A refused text shows white on red.
constexpr std::array<int, 3> fieldRefusedInk{255, 255, 255};
constexpr render::Color fieldRefusedPaper{200, 32, 28, 255};

}  // namespace

std::span<const uint8_t> ringPicture::paint(int width, int height, bool installer, int glyph,
                                            std::string_view readout, const ringFieldLook* field) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  changed_ = {};
  const std::string_view text = ringReadoutText(readout);
  // What the readout's place shows, as a key that differs whenever the picture there does.
  std::string shown(text);
  if (field != nullptr) {
    // The leading byte 1 sets a field apart from a readout of printable text. The field's text
    // comes last, so commas in it cannot be taken for the separators: caret 2, anchor 0, refused
    // and text 44 give 2,0r,44 after that byte.
    shown = std::string(1, '\1') + std::to_string(field->caret) + ',' +
            std::to_string(field->anchor) + (field->refused ? "r" : "") + ',' +
            std::string(field->text);
  }
  if (!form_ || width != width_ || height != height_ || installer != installer_) {
    width_ = width;
    height_ = height;
    installer_ = installer;
    const int logicalHeight = installer ? ringInstallerHeight : ringLogicalHeight;
    // The axes scale independently. At height 258 the ordinary edition gets scaleY_ 258 / 129 = 2,
    // the installer edition 258 / 130, about 1.98.
    scaleX_ = static_cast<double>(width) / ringLogicalWidth;
    scaleY_ = static_cast<double>(height) / logicalHeight;
    drawForm();
    frame_ = render::NewContext(width, height);
    std::memcpy(frame_->Data().data(), form_->Data().data(), form_->Data().size());
    // No dial frame has this number, so a valid glyph is drawn on the fresh copy, while a request
    // for -1 finds the bare dial already there.
    glyph_ = -1;
    readout_.assign(1, '\0');  // differs from every drawn readout
    changed_ = {0, height};
  }
  const dialPlacement dial{(dialLeft + dialSize / 2.0) * scaleX_,
                           (dialTop + dialSize / 2.0) * scaleY_, scaleX_, scaleY_};
  if (glyph != glyph_) {
    const int x0 = static_cast<int>(std::floor(dialLeft * scaleX_));
    const int y0 = static_cast<int>(std::floor(dialTop * scaleY_));
    const int x1 = static_cast<int>(std::ceil((dialLeft + dialSize) * scaleX_));
    const int y1 = static_cast<int>(std::ceil((dialTop + dialSize) * scaleY_));
    restore(x0, y0, x1, y1);
    if (glyph >= 0 && glyph < dialFrames) {
      render::Canvas2D& canvas = frame_->GetCanvas2D();
      // Keeps the indicator inside the box that the next restore clears. Without the reset below,
      // the readout would be clipped to the dial too.
      canvas.ClipBox(x0, y0, x1, y1);
      drawDialIndicator(*frame_, dial, dialIndicatorDegrees(glyph));
      canvas.ClipBox(0, 0, width_, height_);
    }
    glyph_ = glyph;
  }
  if (shown != readout_) {
    const ringCaptionStyle style = ringReadoutStyle();
    // Rounded outward to take in partly covered edge pixels: at scaleX_ 1.5 the left edge 19 gives
    // 28.5 and so column 28.
    restore(static_cast<int>(std::floor(fieldLeft * scaleX_)),
            static_cast<int>(std::floor(style.bounds.Y1 * scaleY_)),
            static_cast<int>(std::ceil(fieldRight * scaleX_)),
            static_cast<int>(std::ceil(style.bounds.Y2 * scaleY_)));
    if (field != nullptr) {
      drawField(*field);
    } else {
      drawRingCaption(*frame_, ringOutlines()[0], text, style, scaleX_, scaleY_);
    }
    readout_ = std::move(shown);
  }
  // The span looks into frame_: a later paint overwrites these pixels, and one with a new size or
  // edition replaces the context that holds them.
  return frame_->Data();
}

void ringPicture::drawForm() {
  const int logicalHeight = installer_ ? ringInstallerHeight : ringLogicalHeight;
  form_ = render::NewContext(width_, height_);
  // The grain is a texture of the logical picture; scaled, it keeps its look at every size.
  std::vector<uint8_t> grain = paintRingGrain(logicalHeight);
  render::Canvas2D& canvas = form_->GetCanvas2D();
  canvas.SetImageFilter(grainFilter);
  const render::Image image =
      render::NewImage(grain, ringLogicalWidth, logicalHeight, ringLogicalWidth * 4);
  // The image pass fails only for a missing image or an empty source rectangle.
  (void)canvas.TransformImageSimple(&image, 0, 0, width_, height_);
  paintRingShapes(*form_, installer_, scaleX_, scaleY_);
  drawRingCaption(*form_, ringOutlines()[1], "Frequency", ringTitleStyle(installer_), scaleX_,
                  scaleY_);
  // The same centre and scales as in paint, so the indicator lands on the middle of this body.
  drawDialBody(*form_, {(dialLeft + dialSize / 2.0) * scaleX_, (dialTop + dialSize / 2.0) * scaleY_,
                        scaleX_, scaleY_});
}

void ringPicture::drawField(const ringFieldLook& field) {
  const ringOutlineFace& face = ringOutlines()[0];
  ringCaptionStyle style = ringReadoutStyle();
  style.bounds.X1 = static_cast<int>(fieldLeft);
  style.bounds.X2 = static_cast<int>(fieldRight);
  style.ink = field.refused ? fieldRefusedInk : fieldInk;
  const double top = style.bounds.Y1 * scaleY_;
  const double bottom = style.bounds.Y2 * scaleY_;
  frame_->SetColor(field.refused ? fieldRefusedPaper : fieldPaper);
  frame_->FillRoundedRectangle(fieldLeft * scaleX_, top, (fieldRight - fieldLeft) * scaleX_,
                               bottom - top, 2 * std::min(scaleX_, scaleY_));

  // The pen as drawRingCaption places it, and the x of a byte position in the text.
  const std::string_view text = field.text;
  const int boundsWidth = (style.bounds.X2 - style.bounds.X1) * ringCaptionSamples;
  // The field is (128 - 19) * 4 = 436 samples wide, so a text of 100 samples starts at pen 168,
  // which is 19 + 168 / 4 = 61 logical pixels. A wider text gets a negative pen and overhangs on
  // both sides.
  const int pen = (boundsWidth - face.textAdvance(text)) / 2;
  auto xAt = [&](size_t at) {
    const int samples = pen + face.textAdvance(text.substr(0, std::min(at, text.size())));
    return (style.bounds.X1 + static_cast<double>(samples) / ringCaptionSamples) * scaleX_;
  };
  const double inset = 1.5 * scaleY_;
  if (field.caret != field.anchor) {
    const double x0 = xAt(std::min(field.caret, field.anchor));
    const double x1 = xAt(std::max(field.caret, field.anchor));
    frame_->SetColor(fieldSelection);
    frame_->BeginPath();
    frame_->MoveTo(x0, top + inset);
    frame_->LineTo(x1, top + inset);
    frame_->LineTo(x1, bottom - inset);
    frame_->LineTo(x0, bottom - inset);
    frame_->ClosePath();
    frame_->Fill();
  }
  // Drawn after the selection, which would otherwise cover the letters.
  drawRingCaption(*frame_, face, text, style, scaleX_, scaleY_);
  // The caret: a bar one logical pixel wide (at least one physical pixel).
  const double caretX = xAt(field.caret);
  const double caretWidth = std::max(1.0, scaleX_);
  frame_->SetColor({static_cast<uint8_t>(style.ink[0]), static_cast<uint8_t>(style.ink[1]),
                    static_cast<uint8_t>(style.ink[2]), 255});
  frame_->BeginPath();
  frame_->MoveTo(caretX - caretWidth / 2, top + inset);
  frame_->LineTo(caretX + caretWidth / 2, top + inset);
  frame_->LineTo(caretX + caretWidth / 2, bottom - inset);
  frame_->LineTo(caretX - caretWidth / 2, bottom - inset);
  frame_->ClosePath();
  frame_->Fill();
}

void ringPicture::restore(int x0, int y0, int x1, int y1) {
  x0 = std::clamp(x0, 0, width_);
  // The lower bound x0 keeps the width from going negative, so a box beside the picture copies no
  // pixels.
  x1 = std::clamp(x1, x0, width_);
  y0 = std::clamp(y0, 0, height_);
  y1 = std::clamp(y1, y0, height_);
  const size_t row = static_cast<size_t>(width_) * 4;
  const std::span<const uint8_t> from = form_->Data();
  const std::span<uint8_t> to = frame_->Data();
  for (int y = y0; y < y1; ++y) {
    const size_t at = static_cast<size_t>(y) * row + static_cast<size_t>(x0) * 4;
    std::memcpy(to.data() + at, from.data() + at, static_cast<size_t>(x1 - x0) * 4);
  }
  if (y0 < y1) {
    // An empty range must not lend its Top of 0 to the union: after {0, 0}, rows 20 to 40 give
    // {20, 40}. Adding rows 60 to 80 then gives {20, 80}, with the untouched rows between them
    // included.
    changed_.Top = changed_.Bottom > changed_.Top ? std::min(changed_.Top, y0) : y0;
    changed_.Bottom = std::max(changed_.Bottom, y1);
  }
}

}  // namespace orvane::ringmod
