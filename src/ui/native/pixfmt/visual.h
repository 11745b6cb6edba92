// The pixel format of an X TrueColor visual and the conversion of RGBA rows
// into it, with nearest-neighbour scaling when the sizes differ.
#pragma once

#include <cstdint>
#include <span>

#include "base/error.h"
#include "ui/image.h"

namespace orvane::ui::pixfmt {

inline constexpr Sentinel ErrFormat{"pixfmt: unsupported pixel format"};
inline constexpr Sentinel ErrDestinationTooSmall{"pixfmt: destination too small"};
// The source image holds fewer bytes than its bounds and stride describe, or
// is empty while rows are asked for.
inline constexpr Sentinel ErrSourceTooSmall{"pixfmt: source too small"};

// The 8-bit `value` scaled into the bit field of `mask` (0 for an empty mask).
uint32_t Channel(uint32_t mask, uint8_t value);

struct Visual {
  uint8_t Depth = 0;
  uint8_t BitsPerPixel = 0;
  uint8_t ScanlinePad = 0;  // row padding in bits; 0 means 32
  bool MSBFirst = false;
  uint32_t Red = 0;
  uint32_t Green = 0;
  uint32_t Bl = 0;

  // Bytes per row of a `width`-pixel picture, padded as the server expects.
  int Stride(int width) const;
  // The bits outside the colour masks on a 32-bit-deep visual (so the window
  // is opaque under a compositor), 0 otherwise.
  uint32_t Opaque() const;
  // The little-endian 32-bit 0xRRGGBB layout, converted without per-channel arithmetic.
  bool Fast() const;
  uint32_t Pixel(uint8_t r, uint8_t g, uint8_t b) const;

  // Fills rows y0 (inclusive) to y1 (exclusive) of a width × height picture in
  // `dst`, whose rows are Stride(width) bytes apart, from `src` scaled to that
  // size. Padding bytes are left alone; on error nothing is written.
  Error Convert(const RGBAImage& src, int width, std::span<uint8_t> dst, int height, int y0,
                int y1) const;
};

}  // namespace orvane::ui::pixfmt
