// A colour with straight (not premultiplied) alpha; 255 is opaque.
#pragma once

#include <cstdint>

namespace orvane::render {

struct Color {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 0;

  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color Black{0, 0, 0, 255};

}  // namespace orvane::render
