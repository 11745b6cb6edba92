/*
 * Parses a stream of 16-bit numbers into two faces of glyph outlines and fills a line of text from
 * them as one vector path. The decoder checks counts, codes and ops as it reads them, so the
 * drawing switch can take any op above 2 for a cubic. Pen and baseline stay in samples until the
 * scale turns them into physical pixels.
 */
#include "ringmod/artwork/caption_outline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/fault.h"
#include "ringmod/artwork/embedded_artwork.h"
#include "ringmod/artwork/ring_x11_face.h"

namespace orvane::ringmod {
namespace {

// Reads the little-endian 16-bit numbers of the data; running past the end is a fault.
class shortReader {
 public:
  explicit shortReader(std::span<const uint8_t> data) : data_(data) {}
  int next() {
    if (at_ + 2 > data_.size()) base::Panic(std::string(errRingOutlines));
    const auto bits = static_cast<uint16_t>(data_[at_] | data_[at_ + 1] << 8);
    at_ += 2;
    // The cast through int16_t restores the sign: bytes FF FF make 65535 in bits and -1 here.
    return static_cast<int16_t>(bits);
  }
  bool done() const { return at_ == data_.size(); }

 private:
  std::span<const uint8_t> data_;
  size_t at_ = 0;
};

// Points per op, with op as the index: a cubic has two control points and an end point, so 2 x 3 =
// 6 numbers, which fills a command's points.
constexpr int pointsOf[] = {1, 1, 2, 3};

}  // namespace

int ringOutlineFace::textAdvance(std::string_view text) const {
  int sum = 0;
  for (char c : text) sum += glyphs[static_cast<unsigned char>(c)].advance;
  return sum;
}

ringOutlineFaceSet decodeRingOutlines(std::span<const uint8_t> data) {
  ringOutlineFaceSet faces;
  shortReader in(data);
  for (ringOutlineFace& face : faces) {
    face.ascender = in.next();
    const int count = in.next();
    if (count < 0) base::Panic(std::string(errRingOutlines));
    for (int i = 0; i < count; ++i) {
      const int code = in.next();
      if (code < 0 || code > 255) base::Panic(std::string(errRingOutlines));
      ringOutlineGlyph& glyph = face.glyphs[static_cast<size_t>(code)];
      glyph.advance = in.next();
      const int commands = in.next();
      if (commands < 0) base::Panic(std::string(errRingOutlines));
      glyph.commands.resize(static_cast<size_t>(commands));
      for (ringOutlineCommand& command : glyph.commands) {
        command.op = in.next();
        // Must come before op is used as an index into pointsOf.
        if (command.op < 0 || command.op > 3) base::Panic(std::string(errRingOutlines));
        for (int p = 0; p < 2 * pointsOf[command.op]; ++p) {
          command.points[static_cast<size_t>(p)] = static_cast<int16_t>(in.next());
        }
      }
    }
  }
  // The two faces must use up the data exactly; even a single byte left over is a fault.
  if (!in.done()) base::Panic(std::string(errRingOutlines));
  return faces;
}

const ringOutlineFaceSet& ringOutlines() {
  static const ringOutlineFaceSet faces = decodeRingOutlines(ringCaptionOutlineData());
  return faces;
}

void drawRingCaption(render::Context& ctx, const ringOutlineFace& face, std::string_view text,
                     const ringCaptionStyle& style, double scaleX, double scaleY) {
  // For the readout's bounds, 21 to 126, this is 105 x 4 = 420 samples, so a text 101 samples wide
  // starts at 319 / 2 = 159. A centred text wider than the bounds gets a negative pen and is
  // clipped at both ends.
  const int boundsWidth = std::max(0, style.bounds.X2 - style.bounds.X1) * ringCaptionSamples;
  // Integer division truncates toward zero, as the pre-rendered faces place their pen.
  int pen = style.centered ? (boundsWidth - face.textAdvance(text)) / 2 : 0;
  const double baseline = face.ascender + style.offsetY;
  // A sample in physical pixels, and the bounds' corner.
  const double sx = scaleX / ringCaptionSamples;
  const double sy = scaleY / ringCaptionSamples;
  const double left = style.bounds.X1 * scaleX;
  const double top = style.bounds.Y1 * scaleY;

  render::Canvas2D& canvas = ctx.GetCanvas2D();
  const render::ClipRect old = canvas.GetClipBox();
  canvas.ClipBox(std::floor(left), std::floor(top), std::ceil(style.bounds.X2 * scaleX),
                 std::ceil(style.bounds.Y2 * scaleY));
  ctx.SetColor({static_cast<uint8_t>(style.ink[0]), static_cast<uint8_t>(style.ink[1]),
                static_cast<uint8_t>(style.ink[2]), 255});
  ctx.BeginPath();
  for (char c : text) {
    const ringOutlineGlyph& glyph = face.glyphs[static_cast<unsigned char>(c)];
    const double originX = left + pen * sx;
    auto x = [&](int16_t v) { return originX + v / 64.0 * sx; };
    // Outline y grows upward but picture y downward, hence the subtraction: at scale 1 a point at
    // 640 is 10 samples, or 2.5 pixels, above the baseline.
    auto y = [&](int16_t v) { return top + (baseline - v / 64.0) * sy; };
    bool open = false;
    for (const ringOutlineCommand& command : glyph.commands) {
      const auto& p = command.points;
      switch (command.op) {
        case 0:
          // Each further move closes the contour before it; the glyph's last contour is closed
          // after the loop.
          if (open) ctx.ClosePath();
          ctx.MoveTo(x(p[0]), y(p[1]));
          open = true;
          break;
        case 1:
          ctx.LineTo(x(p[0]), y(p[1]));
          break;
        case 2:
          ctx.QuadricCurveTo(x(p[0]), y(p[1]), x(p[2]), y(p[3]));
          break;
        default:
          ctx.CubicCurveTo(x(p[0]), y(p[1]), x(p[2]), y(p[3]), x(p[4]), y(p[5]));
          break;
      }
    }
    if (open) ctx.ClosePath();
    pen += glyph.advance;
  }
  ctx.Fill();
  // The clip box outlives this call, so the caller's is put back; the ink colour stays set.
  canvas.ClipBox(old.X1, old.Y1, old.X2, old.Y2);
}

}  // namespace orvane::ringmod
