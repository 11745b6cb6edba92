#include "render/image/image_span_generator.h"

#include "render/pixfmt/blender/blend_math.h"

namespace orvane::render {
namespace {

// The composite operations of the image pass, by number: each composes the sampled colour
// (destination d, premultiplied) with the tint (source s, opaque) at full coverage. The
// Porter-Duff operations are 0 clear, 1 src, 2 dst, 3 src-over, 4 dst-over, 5 src-in, 6 dst-in,
// 7 src-out, 8 dst-out, 9 src-atop, 10 dst-atop, 11 xor; 12 is plus. The blend operations
// beyond (multiply, screen, ...) are not modelled and compose like src-over.
Rgba8 compose(int op, Rgba8 d, Rgba8 s) {
  // Porter-Duff factors (of the source and of the destination) with an opaque source.
  unsigned fa = 255, fb = 0;
  switch (op) {
    case 0:
      fa = 0, fb = 0;
      break;
    case 2:
    case 6:
      fa = 0, fb = 255;
      break;
    case 4:
    case 10:
      fa = 255 - d.A, fb = 255;
      break;
    case 5:
    case 9:
      fa = d.A, fb = 0;
      break;
    case 7:
    case 11:
      fa = 255 - d.A, fb = 0;
      break;
    case 8:
      fa = 0, fb = 0;
      break;
    case 12: {
      auto plus = [](unsigned a, unsigned b) {
        return static_cast<uint8_t>(a + b > 255 ? 255 : a + b);
      };
      return Rgba8{plus(d.R, s.R), plus(d.G, s.G), plus(d.B, s.B), 255};
    }
    default:
      break;
  }
  auto mix = [&](unsigned sc, unsigned dc) {
    return static_cast<uint8_t>(Multiply(sc, fa) + Multiply(dc, fb));
  };
  return Rgba8{mix(s.R, d.R), mix(s.G, d.G), mix(s.B, d.B), mix(255, d.A)};
}

}  // namespace

imageSpanGenerator::imageSpanGenerator(ImageSampler* sampler, int mode, Rgba8 color)
    : sample(sampler), blendMode(mode), blendColor(color) {
  hasCompOp = mode != kImageBlendModePlain;
  compOp = mode >= 1 && mode <= 24 ? mode - 1 : 3;
}

void imageSpanGenerator::Generate(std::span<Rgba8> colors, int x, int y, int len) {
  if (sample == nullptr || len <= 0 || colors.empty()) return;
  if (static_cast<size_t>(len) > colors.size()) len = static_cast<int>(colors.size());
  std::span<Rgba8> span = colors.first(static_cast<size_t>(len));
  sample->Generate(span, x, y);
  if (hasCompOp) {
    Rgba8 tint{blendColor.R, blendColor.G, blendColor.B, 255};
    for (Rgba8& c : span) c = compose(compOp, c, tint);
  }
  if (blendColor.A != 255) {
    for (Rgba8& c : span) {
      c.R = static_cast<uint8_t>(Multiply(blendColor.A, c.R));
      c.G = static_cast<uint8_t>(Multiply(blendColor.A, c.G));
      c.B = static_cast<uint8_t>(Multiply(blendColor.A, c.B));
      c.A = static_cast<uint8_t>(Multiply(blendColor.A, c.A));
    }
  }
}

}  // namespace orvane::render
