/*
 * Writes and blends colours into an RGBA buffer, with the blending arithmetic supplied by the
 * Blender template argument. Horizontal operations clip once through clipRun and then work on raw
 * bytes, while vertical ones go pixel by pixel through pixelPtr. Blender traits choose at compile
 * time between the run kernels and a loop over BlendPix. Colour and coverage arrays are indexed
 * from the unclipped start, so whatever is cut from the left of a run must also be cut from them.
 */
#include "render/pixfmt/pixfmt_alpha_blend_rgba.h"

#include <algorithm>
#include <type_traits>

#include "render/simd/kernels.h"

namespace orvane::render {
namespace {

// A fast blender declares whether it takes premultiplied sources; its whole runs go to the
// pixel kernels.
template <class Blender>
constexpr bool kFastBlender = requires {
  Blender::PremulSrc;
};

// The constexpr branch keeps Blender::PremulSrc from being named for blenders that lack it, which
// would not compile.
template <class Blender>
constexpr bool premulSrc() {
  if constexpr (kFastBlender<Blender>) {
    return Blender::PremulSrc;
  } else {
    return false;
  }
}

// A horizontal run clipped to [0, width) and to the pixels its row holds.
struct Run {
  uint8_t* px = nullptr;  // first pixel
  int x = 0;              // first pixel's x
  int len = 0;            // pixels
  // Callers drop this many leading entries from their colour and coverage arrays to keep them
  // aligned with px.
  int skip = 0;           // pixels cut on the left
};

// Returns false, leaving run untouched, when nothing remains to draw. For x = -3, len = 10, width
// 5 and a 20-byte row, the end is min(7, 5, 5) = 5, which gives len 5 and skip 3. The sum x + len
// is taken in 64 bits so that a large length cannot overflow before it is clipped.
bool clipRun(const RenderingBuffer& rbuf, int x, int y, int len, Run& run) {
  if (len <= 0) return false;
  const std::span<uint8_t> row = rbuf.Row(y);
  if (row.empty()) return false;
  const int64_t a = std::max(x, 0);
  const int64_t end = std::min<int64_t>(
      {static_cast<int64_t>(x) + len, rbuf.Width(), static_cast<int64_t>(row.size() / 4)});
  if (end <= a) return false;
  run.px = row.data() + 4 * a;
  run.x = static_cast<int>(a);
  run.len = static_cast<int>(end - a);
  run.skip = static_cast<int>(a - x);
  return true;
}

}  // namespace

// Null means the pixel cannot be accessed, and callers must test for it. The sign of x is checked
// before the cast to size_t, and the size test also rejects a pixel that a short row holds only
// partly.
template <class Blender>
uint8_t* PixFmtAlphaBlendRGBA<Blender>::pixelPtr(int x, int y) const {
  if (x < 0 || x >= rbuf_.Width()) return nullptr;
  const std::span<uint8_t> row = rbuf_.Row(y);
  if (static_cast<size_t>(x) * 4 + 4 > row.size()) return nullptr;
  return row.data() + 4 * x;
}

template <class Blender>
Rgba8 PixFmtAlphaBlendRGBA<Blender>::Pixel(int x, int y) const {
  const uint8_t* p = pixelPtr(x, y);
  return p != nullptr ? Blender::GetPlain(p) : Rgba8{};
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::CopyPixel(int x, int y, Rgba8 c) {
  if (uint8_t* p = pixelPtr(x, y)) Blender::SetPlain(p, c.R, c.G, c.B, c.A);
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::BlendPixel(int x, int y, Rgba8 c, uint8_t cover) {
  if (c.A == 0) return;
  uint8_t* p = pixelPtr(x, y);
  if (p == nullptr) return;
  // An opaque, fully covered source replaces the pixel. Each blender instantiated below gives the
  // same bytes in that case, so this only saves arithmetic.
  if (c.A == 255 && cover == 255) {
    Blender::SetPlain(p, c.R, c.G, c.B, c.A);
  } else {
    Blender::BlendPix(p, c.R, c.G, c.B, c.A, cover);
  }
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::CopyHline(int x, int y, int len, Rgba8 c) {
  Run run;
  if (!clipRun(rbuf_, x, y, len, run)) return;
  // Every blender here has the raw R, G, B, A order, so the fill kernel stores the bytes.
  FillRGBA(std::span<uint8_t>(run.px, 4 * static_cast<size_t>(run.len)), c.R, c.G, c.B, c.A,
           run.len);
}

// Rows are looked up and clipped one pixel at a time, so a column may start above the buffer or
// run past its bottom. A non-positive len draws nothing.
template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::CopyVline(int x, int y, int len, Rgba8 c) {
  for (int i = 0; i < len; ++i) CopyPixel(x, y + i, c);
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::BlendHline(int x, int y, int len, Rgba8 c, uint8_t cover) {
  if (c.A == 0) return;
  Run run;
  if (!clipRun(rbuf_, x, y, len, run)) return;
  if constexpr (kFastBlender<Blender>) {
    BlendHlineRGBA(std::span<uint8_t>(run.px, 4 * static_cast<size_t>(run.len)), c.R, c.G, c.B, c.A,
                   cover, run.len, premulSrc<Blender>());
  } else if constexpr (std::is_same_v<Blender, BlenderRGBA8Plain>) {
    // The fully covered stretches of every solid fill come through here.
    BlendHlinePlainRGBA(std::span<uint8_t>(run.px, 4 * static_cast<size_t>(run.len)), c.R, c.G, c.B,
                        c.A, cover, run.len);
  } else {
    // Of the blenders instantiated below, only BlenderRGBA8PlainFixed gets here. Its BlendPix
    // handles the opaque case and zero coverage itself.
    for (int i = 0; i < run.len; ++i) Blender::BlendPix(run.px + 4 * i, c.R, c.G, c.B, c.A, cover);
  }
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::BlendVline(int x, int y, int len, Rgba8 c, uint8_t cover) {
  for (int i = 0; i < len; ++i) BlendPixel(x, y + i, c, cover);
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::CopyBar(int x1, int y1, int x2, int y2, Rgba8 c) {
  // Corners may come in either order. They must be sorted before the loop, or a reversed bar would
  // have no rows or a negative length.
  if (y1 > y2) std::swap(y1, y2);
  if (x1 > x2) std::swap(x1, x2);
  // Rows are clamped here so that a bar reaching far outside costs no empty iterations; columns
  // are clipped by CopyHline. Both corners are included, so x1 = 2 and x2 = 5 give a length of 4.
  for (int y = std::max(y1, 0); y <= std::min(y2, Height() - 1); ++y) {
    CopyHline(x1, y, x2 - x1 + 1, c);
  }
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::BlendBar(int x1, int y1, int x2, int y2, Rgba8 c,
                                             uint8_t cover) {
  if (y1 > y2) std::swap(y1, y2);
  if (x1 > x2) std::swap(x1, x2);
  // Each row is blended exactly once, which matters for translucent colours, where a repeated
  // blend would darken or tint the pixel further.
  for (int y = std::max(y1, 0); y <= std::min(y2, Height() - 1); ++y) {
    BlendHline(x1, y, x2 - x1 + 1, c, cover);
  }
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::BlendSolidHspan(int x, int y, int len, Rgba8 c,
                                                    std::span<const uint8_t> covers) {
  if (c.A == 0) return;
  Run run;
  if (!clipRun(rbuf_, x, y, len, run)) return;
  // Presence is judged by the pointer, not the size: a null array means full coverage, while a
  // present but empty one draws nothing.
  const bool hasCovers = covers.data() != nullptr;
  if (hasCovers) {
    // With x = -2 the first visible pixel takes covers[2]. The run is then shortened to the
    // remaining covers, which the covers.first calls below require.
    if (static_cast<size_t>(run.skip) >= covers.size()) return;
    covers = covers.subspan(static_cast<size_t>(run.skip));
    run.len = static_cast<int>(std::min<size_t>(static_cast<size_t>(run.len), covers.size()));
  }
  if (!hasCovers) {
    // Full coverage with an opaque colour is a plain overwrite for every blender, so the fill
    // kernel can be used.
    if (c.A == 255) {
      FillRGBA(std::span<uint8_t>(run.px, 4 * static_cast<size_t>(run.len)), c.R, c.G, c.B, c.A,
               run.len);
    } else if constexpr (std::is_same_v<Blender, BlenderRGBA8Plain>) {
      BlendHlinePlainRGBA(std::span<uint8_t>(run.px, 4 * static_cast<size_t>(run.len)), c.R, c.G,
                          c.B, c.A, 255, run.len);
    } else {
      for (int i = 0; i < run.len; ++i) Blender::BlendPix(run.px + 4 * i, c.R, c.G, c.B, c.A, 255);
    }
    return;
  }
  if constexpr (kFastBlender<Blender>) {
    BlendSolidHspanRGBA(std::span<uint8_t>(run.px, 4 * static_cast<size_t>(run.len)),
                        covers.first(static_cast<size_t>(run.len)), c.R, c.G, c.B, c.A,
                        premulSrc<Blender>());
  } else if constexpr (std::is_same_v<Blender, BlenderRGBA8Plain>) {
    // Every solid fill goes through here; the kernel gives the bytes of the loop below.
    BlendSolidHspanPlainRGBA(std::span<uint8_t>(run.px, 4 * static_cast<size_t>(run.len)),
                             covers.first(static_cast<size_t>(run.len)), c.R, c.G, c.B, c.A);
  } else {
    for (int i = 0; i < run.len; ++i) {
      const uint8_t cover = covers[i];
      if (cover == 0) continue;
      uint8_t* p = run.px + 4 * i;
      if (cover == 255 && c.A == 255) {
        Blender::SetPlain(p, c.R, c.G, c.B, c.A);
      } else {
        Blender::BlendPix(p, c.R, c.G, c.B, c.A, cover);
      }
    }
  }
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::BlendSolidVspan(int x, int y, int len, Rgba8 c,
                                                    std::span<const uint8_t> covers) {
  if (len <= 0 || c.A == 0) return;
  const bool hasCovers = covers.data() != nullptr;
  if (hasCovers) len = std::min(len, static_cast<int>(covers.size()));
  // No skip is needed here: i counts from the unclipped start and BlendPixel rejects outside rows,
  // so for y = -2 row 0 still gets covers[2].
  for (int i = 0; i < len; ++i) {
    const uint8_t cover = hasCovers ? covers[i] : 255;
    if (cover != 0) BlendPixel(x, y + i, c, cover);
  }
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::CopyColorHspan(int x, int y, int len,
                                                   std::span<const Rgba8> colors) {
  Run run;
  if (!clipRun(rbuf_, x, y, len, run)) return;
  // This also ends the call for an absent colour array, whose size is 0.
  if (static_cast<size_t>(run.skip) >= colors.size()) return;
  colors = colors.subspan(static_cast<size_t>(run.skip));
  run.len = static_cast<int>(std::min<size_t>(static_cast<size_t>(run.len), colors.size()));
  // Colours are stored as they are, alpha included, so a fully transparent entry erases the pixel
  // instead of being skipped as in BlendColorHspan.
  for (int i = 0; i < run.len; ++i) {
    const Rgba8 c = colors[i];
    Blender::SetPlain(run.px + 4 * i, c.R, c.G, c.B, c.A);
  }
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::CopyColorVspan(int x, int y, int len,
                                                   std::span<const Rgba8> colors) {
  len = std::min(len, static_cast<int>(colors.size()));
  for (int i = 0; i < len; ++i) CopyPixel(x, y + i, colors[i]);
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::BlendColorHspan(int x, int y, int len,
                                                    std::span<const Rgba8> colors,
                                                    std::span<const uint8_t> covers,
                                                    uint8_t cover) {
  if (colors.data() == nullptr) return;
  Run run;
  if (!clipRun(rbuf_, x, y, len, run)) return;
  if (static_cast<size_t>(run.skip) >= colors.size()) return;
  colors = colors.subspan(static_cast<size_t>(run.skip));
  // The final count is the smallest of the clipped run, the remaining colours and, if present, the
  // remaining covers, so no array is read past its end.
  size_t n = std::min<size_t>(static_cast<size_t>(run.len), colors.size());
  const bool hasCovers = covers.data() != nullptr;
  if (hasCovers) {
    if (static_cast<size_t>(run.skip) >= covers.size()) return;
    covers = covers.subspan(static_cast<size_t>(run.skip));
    n = std::min(n, covers.size());
  }
  run.len = static_cast<int>(n);

  if constexpr (kFastBlender<Blender>) {
    // The kernel takes one cover per pixel, so a run with a single uniform cover uses the loop
    // below even for fast blenders. The cast relies on Rgba8 being four packed bytes in R, G, B, A
    // order.
    if (hasCovers) {
      BlendColorHspanRGBA(
          std::span<uint8_t>(run.px, 4 * n),
          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(colors.data()), 4 * n),
          covers.first(n), run.len, premulSrc<Blender>());
      return;
    }
  }
  for (int i = 0; i < run.len; ++i) {
    const Rgba8 c = colors[i];
    // Zero alpha leaves the pixel alone for every blender, whatever the colour components hold.
    if (c.A == 0) continue;
    const uint8_t k = hasCovers ? covers[i] : cover;
    uint8_t* p = run.px + 4 * i;
    if (c.A == 255 && k == 255) {
      Blender::SetPlain(p, c.R, c.G, c.B, c.A);
    } else {
      Blender::BlendPix(p, c.R, c.G, c.B, c.A, k);
    }
  }
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::BlendColorVspan(int x, int y, int len,
                                                    std::span<const Rgba8> colors,
                                                    std::span<const uint8_t> covers,
                                                    uint8_t cover) {
  const bool hasCovers = covers.data() != nullptr;
  // The shortest array sets the length, and an absent colour array gives 0, so the loop does not
  // run. Indices stay aligned without a skip because clipping happens per pixel.
  len = std::min(len, static_cast<int>(colors.size()));
  if (hasCovers) len = std::min(len, static_cast<int>(covers.size()));
  for (int i = 0; i < len; ++i) {
    if (colors[i].A != 0) BlendPixel(x, y + i, colors[i], hasCovers ? covers[i] : cover);
  }
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::Fill(Rgba8 c) {
  // Goes through the blender, so a translucent colour mixes with what is there and zero alpha
  // changes nothing.
  for (int y = 0; y < Height(); ++y) BlendHline(0, y, Width(), c, 255);
}

template <class Blender>
void PixFmtAlphaBlendRGBA<Blender>::Clear(Rgba8 c) {
  // Overwrites alpha too, so clearing with a transparent colour really empties the buffer.
  for (int y = 0; y < Height(); ++y) CopyHline(0, y, Width(), c);
}

// The member definitions live in this source file, so each blender used elsewhere needs its
// instantiation here. A new one without PremulSrc takes the per-pixel loops.
template class PixFmtAlphaBlendRGBA<BlenderRGBA8>;
template class PixFmtAlphaBlendRGBA<BlenderRGBA8Pre>;
template class PixFmtAlphaBlendRGBA<BlenderRGBA8Plain>;
template class PixFmtAlphaBlendRGBA<BlenderRGBA8PlainFixed>;

}  // namespace orvane::render
