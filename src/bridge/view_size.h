// The size checks of the plug view: a host rectangle's size, and a size placed at an origin.
// Both compute in 64 bits, so no int32 arithmetic can overflow on the way.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "runtime/editor/editor_types.h"
#include "vst3/plug_view.h"

namespace orvane::bridge {

// Width = right - left and height = bottom - top, when both fit int32 (they may be <= 0).
inline std::optional<editor::EditorSize> rectSize(const vst3::ViewRect& rect) {
  const int64_t width = int64_t{rect.right} - rect.left;
  const int64_t height = int64_t{rect.bottom} - rect.top;
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  if (width < lo || width > hi || height < lo || height > hi) return std::nullopt;
  return editor::EditorSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// The rectangle of `size` at (left, top): valid only when the size is at least 1x1 and the
// right and bottom edges do not pass 2^31 - 1.
inline std::optional<vst3::ViewRect> placeSize(int32_t left, int32_t top, editor::EditorSize size) {
  if (size.Width < 1 || size.Height < 1) return std::nullopt;
  const int64_t right = int64_t{left} + size.Width;
  const int64_t bottom = int64_t{top} + size.Height;
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  if (right > hi || bottom > hi) return std::nullopt;
  return vst3::ViewRect{left, top, static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
}

}  // namespace orvane::bridge
