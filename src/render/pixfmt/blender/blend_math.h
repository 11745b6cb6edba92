// The exact 8-bit arithmetic every blender and pixel kernel shares.
#pragma once

#include <array>
#include <cstdint>

namespace orvane::render {

// a x b / 255, correctly rounded; Multiply(255, b) == b.
constexpr unsigned Multiply(unsigned a, unsigned b) {
  const unsigned t = a * b + 128;
  return ((t >> 8) + t) >> 8;
}

// Moves p toward q by a / 255: Lerp(p, q, 0) == p, Lerp(p, q, 255) == q.
constexpr unsigned Lerp(unsigned p, unsigned q, unsigned a) {
  const int t =
      (static_cast<int>(q) - static_cast<int>(p)) * static_cast<int>(a) + 128 - (p > q ? 1 : 0);
  return static_cast<unsigned>(static_cast<int>(p) + (((t >> 8) + t) >> 8));
}

// p + q - p x a / 255, kept to 8 bits: moving p toward q == a, the alpha rule of the blenders.
constexpr unsigned Prelerp(unsigned p, unsigned q, unsigned a) {
  return (p + q - Multiply(p, a)) & 0xFF;
}

// ceil(2^24 / a): n x kDemultiplyReciprocal[a] >> 24 == floor(n / a) for every n < 2^16, because
// the reciprocal's error adds less than 2^16 / 2^24 = 1/256 < 1/a to the quotient.
inline constexpr std::array<uint32_t, 256> kDemultiplyReciprocal = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t a = 1; a < 256; ++a) t[a] = ((1u << 24) + a - 1) / a;
  return t;
}();

// Turns the result of a straight blend (colour premultiplied by its alpha) back into straight
// colour: floor(c x 255 / A), at most 255; A == 0 clears the colour, A == 255 keeps it.
inline void DemultiplyPixel(uint8_t* p) {
  const unsigned a = p[3];
  if (a == 255) return;
  if (a == 0) {
    p[0] = p[1] = p[2] = 0;
    return;
  }
  const uint64_t recip = kDemultiplyReciprocal[a];
  for (int i = 0; i < 3; ++i) {
    const uint64_t c = (p[i] * 255u * recip) >> 24;
    p[i] = static_cast<uint8_t>(c > 255 ? 255 : c);
  }
}

}  // namespace orvane::render
