// An 8-bit RGBA colour; its bytes are laid out R, G, B, A exactly like one pixel of a
// rendering buffer, so an array of colours is also an array of pixels.
#pragma once

#include <cstdint>

namespace orvane::render {

struct Rgba8 {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 0;

  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

static_assert(sizeof(Rgba8) == 4, "a colour must be exactly one pixel");

}  // namespace orvane::render
