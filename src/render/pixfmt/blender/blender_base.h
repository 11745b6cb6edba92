// What every RGBA blender shares: the component order and the plain (unconverted) pixel access.
#pragma once

#include <cstdint>

#include "render/basics/rgba8.h"

namespace orvane::render {

struct BlenderRGBAOrder {
  static constexpr int IdxR = 0;
  static constexpr int IdxG = 1;
  static constexpr int IdxB = 2;
  static constexpr int IdxA = 3;

  static Rgba8 GetPlain(const uint8_t* p) { return Rgba8{p[IdxR], p[IdxG], p[IdxB], p[IdxA]}; }
  static void SetPlain(uint8_t* p, unsigned r, unsigned g, unsigned b, unsigned a) {
    p[IdxR] = static_cast<uint8_t>(r);
    p[IdxG] = static_cast<uint8_t>(g);
    p[IdxB] = static_cast<uint8_t>(b);
    p[IdxA] = static_cast<uint8_t>(a);
  }
};

}  // namespace orvane::render
