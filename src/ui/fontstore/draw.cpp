/*
 * Turns UTF-8 text into coverage bytes by decoding one character at a time, rendering its glyph
 * and merging it at a moving pen. Draw does this walk, Cell runs Draw over a fresh buffer and
 * widens the result to several channels, and Advance makes the same walk only to add up the pen
 * movement. Latin1 re-encodes single-byte text into the UTF-8 that the walk expects.
 */
#include "ui/fontstore/draw.h"

#include <algorithm>
#include <string>

#include "ui/fontstore/face.h"

namespace orvane::fontstore {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// Decodes the character at the front of `text` and removes its bytes. A byte that does not
// start a well-formed sequence (overlong forms and surrogates included) is one U+FFFD.
char32_t nextCharacter(std::string_view& text) {
  // `text` must not be empty. Each path below removes at least one byte, which is what ends the
  // callers' loops.
  const auto lead = static_cast<unsigned char>(text[0]);
  int length = 0;
  char32_t value = 0;
  // The smallest value that needs this length. E0 80 80 decodes to 0, below 0x800, and is rejected
  // as overlong.
  char32_t minimum = 0;
  if (lead < 0x80) {
    text.remove_prefix(1);
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    text.remove_prefix(1);
    return replacementCharacter;
  }
  if (text.size() < static_cast<size_t>(length)) {
    text.remove_prefix(1);
    return replacementCharacter;
  }
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte goes, so decoding resumes right behind it: E2 41 42 gives U+FFFD, then
      // "A" and "B".
      text.remove_prefix(1);
      return replacementCharacter;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    text.remove_prefix(1);
    return replacementCharacter;
  }
  text.remove_prefix(static_cast<size_t>(length));
  return value;
}

void appendUtf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    // 0xE9 becomes C3 A9: the top bits, 3, go into the lead byte and the low six, 0x29, into the
    // next.
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

// Merges `glyph` with its origin at (originX, originY) into the clip area (0, 0)–(width, height)
// of `mask`, keeping the larger coverage.
void merge(std::span<uint8_t> mask, int stride, int width, int height, const Glyph& glyph,
           int64_t originX, int64_t originY) {
  const int64_t left = originX + glyph.Bounds.MinX;
  const int64_t top = originY + glyph.Bounds.MinY;
  const int64_t x0 = std::max<int64_t>(left, 0);
  const int64_t y0 = std::max<int64_t>(top, 0);
  // A glyph 10 wide at left -3 in a mask 8 wide covers x 0 to 6, starting at its source column 3.
  // One wholly outside gives x0 >= x1 or y0 >= y1, and nothing is written.
  const int64_t x1 = std::min<int64_t>(left + glyph.Bounds.Width(), width);
  const int64_t y1 = std::min<int64_t>(top + glyph.Bounds.Height(), height);
  for (int64_t y = y0; y < y1; ++y) {
    const uint8_t* source = glyph.Coverage.data() + (y - top) * glyph.Bounds.Width();
    uint8_t* row = mask.data() + y * stride;
    for (int64_t x = x0; x < x1; ++x) row[x] = std::max(row[x], source[x - left]);
  }
}

}  // namespace

int Draw(std::span<uint8_t> mask, int stride, int rows, int x, int baseline, std::string_view text,
         double size, bool bold) {
  // A buffer shorter than stride × rows is clipped to the rows it has, never written past.
  const int width = std::max(stride, 0);
  int height = 0;
  if (width > 0 && rows > 0) {
    // The division drops a partial last row: 25 bytes at stride 10 hold 2 rows.
    height = static_cast<int>(std::min<size_t>(static_cast<size_t>(rows), mask.size() / width));
  }
  int64_t pen = x;
  while (!text.empty()) {
    const Glyph glyph = RenderGlyph(nextCharacter(text), size, bold);
    // A glyph without ink, such as a space, skips the merge but still moves the pen.
    if (!glyph.Coverage.empty()) merge(mask, width, width, height, glyph, pen, baseline);
    pen += glyph.Advance;
  }
  return static_cast<int>(pen - x);
}

std::vector<uint8_t> Cell(std::string_view text, double size, bool bold, int width, int height,
                          int x, int baseline, int channels) {
  const int w = std::max(width, 0);
  const int h = std::max(height, 0);
  const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<uint8_t> coverage(pixels);
  Draw(coverage, w, h, x, baseline, text, size, bold);
  if (channels == 1) return coverage;
  if (channels <= 0) return {};
  std::vector<uint8_t> cell(pixels * static_cast<size_t>(channels));
  for (size_t i = 0; i < pixels; ++i) {
    // With 4 channels, pixel 2 fills bytes 8 to 11.
    std::fill_n(cell.begin() + static_cast<ptrdiff_t>(i * channels), channels, coverage[i]);
  }
  return cell;
}

// Renders each glyph in full just to read its advance, so the sum matches what Draw returns for
// the same text, size and weight.
int Advance(std::string_view text, double size, bool bold) {
  int total = 0;
  while (!text.empty()) total += RenderGlyph(nextCharacter(text), size, bold).Advance;
  return total;
}

std::string Latin1(std::string_view text) {
  std::string out;
  // Bytes from 0x80 up take two bytes in UTF-8, so twice the input length is always enough.
  out.reserve(text.size() * 2);
  // The cast matters where char is signed: a byte such as 0xE9 would otherwise widen to a huge
  // character value.
  for (char byte : text) appendUtf8(out, static_cast<unsigned char>(byte));
  return out;
}

}  // namespace orvane::fontstore
