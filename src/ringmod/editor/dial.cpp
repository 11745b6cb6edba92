#include "ringmod/editor/dial.h"

#include <algorithm>
#include <cmath>

namespace orvane::ringmod {
namespace {

// The dial's range as 32-bit floats: its lowest frequency and its span.
constexpr float dialLowest = 0.01f;
constexpr float dialSpan = 999.99f;

}  // namespace

double dialPosition(double plain) {
  // The plain value is a 32-bit float, and the arithmetic stays in that precision.
  const float linear = (static_cast<float>(plain) - dialLowest) / dialSpan;
  return std::pow(std::clamp(static_cast<double>(linear), 0.0, 1.0), double{dialExponent});
}

double dialValue(double position) {
  const float linear =
      static_cast<float>(std::pow(std::clamp(position, 0.0, 1.0), 1 / double{dialExponent}));
  return dialLowest + dialSpan * linear;
}

int dialGlyph(double plain) {
  return std::min(static_cast<int>(dialPosition(plain) * dialFrames), dialFrames - 1);
}

}  // namespace orvane::ringmod
