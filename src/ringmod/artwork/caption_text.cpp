/*
 * Writes the title and the readout into an RGBA picture by having a pre-rendered face paint each
 * text as a coverage mask and blending that mask in. The same style goes to both steps, since it
 * shapes the mask and then gives its position and ink. Pixels outside the picture are skipped.
 */
#include "ringmod/artwork/caption_text.h"

#include <algorithm>

#include "ringmod/artwork/caption_data.h"

namespace orvane::ringmod {
namespace {

constexpr int fullBlock = 255 * ringCaptionSamples * ringCaptionSamples;  // 4080

}  // namespace

std::string_view ringReadoutText(std::string_view readout) {
  // The length cut comes first, so only these bytes are searched for a NUL; if there is none, find
  // returns npos and substr keeps them all.
  readout = readout.substr(0, std::min(readout.size(), ringReadoutMaxBytes));
  return readout.substr(0, readout.find('\0'));
}

void blendRingCaption(std::span<uint8_t> rgba, const ringCaptionMask& mask,
                      const ringCaptionStyle& style) {
  const size_t rowBytes = static_cast<size_t>(ringLogicalWidth) * 4;
  const int rows = static_cast<int>(rgba.size() / rowBytes);
  const int pixelsX = mask.width / ringCaptionSamples;
  const int pixelsY = mask.height / ringCaptionSamples;
  for (int py = 0; py < pixelsY; ++py) {
    const int y = style.bounds.Y1 + py;
    if (y < 0 || y >= rows) continue;
    for (int px = 0; px < pixelsX; ++px) {
      const int x = style.bounds.X1 + px;
      if (x < 0 || x >= ringLogicalWidth) continue;
      int sum = 0;
      for (int sy = 0; sy < ringCaptionSamples; ++sy) {
        const uint8_t* samples = mask.coverage.data() +
                                 static_cast<size_t>(py * ringCaptionSamples + sy) * mask.width +
                                 px * ringCaptionSamples;
        for (int sx = 0; sx < ringCaptionSamples; ++sx) sum += samples[sx];
      }
      if (sum == 0) continue;
      uint8_t* pixel = rgba.data() + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 4;
      for (int c = 0; c < 3; ++c) {
        // The two weights add up to 4080, so the result stays between the ink and the old value:
        // ink 242 over 62 at sum 2040 gives (493680 + 126480) / 4080 = 152.
        pixel[c] =
            static_cast<uint8_t>((style.ink[c] * sum + pixel[c] * (fullBlock - sum)) / fullBlock);
      }
    }
  }
}

void paintRingX11Text(std::span<uint8_t> rgba, bool installer, std::string_view readout) {
  const ringX11FaceSet& faces = ringX11Faces();
  const ringCaptionStyle title = ringTitleStyle(installer);
  blendRingCaption(rgba, faces[ringX11Bold].paint("Frequency", title), title);
  const ringCaptionStyle value = ringReadoutStyle();
  blendRingCaption(rgba, faces[ringX11Regular].paint(ringReadoutText(readout), value), value);
}

}  // namespace orvane::ringmod
