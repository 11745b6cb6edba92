// Strings drawn into 8-bit coverage buffers with the fallback fonts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::fontstore {

// Draws `text` (UTF-8; a byte that is not UTF-8 counts as U+FFFD) into `mask`, a coverage buffer
// of `rows` rows `stride` bytes apart, with the pen starting at (x, baseline). Glyphs are
// clipped to (0, 0)–(stride, rows) and to the bytes `mask` has; each covered byte keeps the
// larger of its old value and the glyph's coverage. Returns the total advance, which counts
// every glyph whether or not it was visible.
int Draw(std::span<uint8_t> mask, int stride, int rows, int x, int baseline, std::string_view text,
         double size, bool bold);

// `text` drawn into a fresh zeroed width × height buffer. With `channels` 1 that buffer is the
// result; otherwise each pixel's coverage is repeated in `channels` bytes (none when
// `channels` is 0 or less).
std::vector<uint8_t> Cell(std::string_view text, double size, bool bold, int width, int height,
                          int x, int baseline, int channels);

// The sum of the glyph advances of `text`, in pixels.
int Advance(std::string_view text, double size, bool bold);

// `text` with each byte taken as one character (Latin-1 to UTF-8).
std::string Latin1(std::string_view text);

}  // namespace orvane::fontstore
