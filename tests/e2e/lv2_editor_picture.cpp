/*
 * Builds the two sides of a pixel comparison: what the X server holds for a window, and what the
 * editor's artwork code paints for a frequency. Both come out as packed RGBA bytes, so
 * RgbDifferences can walk them with one index. A capture that can't be converted keeps its size
 * but has no pixels, which the comparison reports as a full mismatch.
 */
#include "lv2_editor_picture.h"

#include <span>

#include "ringmod/artwork/caption_style.h"
#include "ringmod/artwork/caption_text.h"
#include "ringmod/artwork/ring_bitmap.h"
#include "ringmod/artwork/ring_form.h"
#include "ringmod/editor/dial.h"
#include "ringmod/processor.h"

namespace orvane::lv2host {

ringmod::testing::Picture CaptureWindow(ui::testing::XClient& client, uint32_t window, int width,
                                        int height) {
  if (width == 0) width = ringmod::ringLogicalWidth;
  if (height == 0) height = ringmod::ringLogicalHeight;
  int bitsPerPixel = 0;
  const std::vector<uint8_t> shown = client.GetImage(window, width, height, &bitsPerPixel);
  ringmod::testing::Picture picture{width, height, {}};
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (bitsPerPixel != 32 || shown.size() < pixels * 4) return picture;
  for (size_t i = 0; i < pixels; ++i) {
    // The server's bytes are read as blue, green, red and a fourth that is dropped; alpha is set
    // to 255.
    picture.rgba.insert(picture.rgba.end(),
                        {shown[i * 4 + 2], shown[i * 4 + 1], shown[i * 4], 255});
  }
  return picture;
}

std::vector<uint8_t> ExpectedEditorPicture(double hertz) {
  // The editor shows the value as a 32-bit float, as the port carries it.
  const double shown = static_cast<float>(hertz);
  ringmod::ringBitmap bitmap;
  std::span<uint8_t> picture =
      bitmap.paint(ringmod::ringLogicalHeight, false, ringmod::dialGlyph(shown));
  ringmod::paintRingX11Text(picture, false, ringmod::formatFrequency(shown));
  return std::vector<uint8_t>(picture.begin(), picture.end());
}

size_t RgbDifferences(const ringmod::testing::Picture& shown, const std::vector<uint8_t>& want) {
  if (shown.rgba.size() != want.size()) return want.size();
  size_t differences = 0;
  for (size_t i = 0; i < want.size(); i += 4) {
    // Alpha is skipped because the capture's alpha is made up.
    for (size_t c = 0; c < 3; ++c) differences += shown.rgba[i + c] != want[i + c];
  }
  return differences;
}

}  // namespace orvane::lv2host
