// The caption data: the licence text of the fonts the glyphs were rendered from, one NUL byte,
// then a gzip stream of two faces back to back, regular first. A face is its ascender byte, its
// glyph count byte n and n glyph records: character code, advance (unsigned), left bearing
// (signed), top (signed), width w, height h (unsigned), one byte each, then w x h coverage bytes
// row by row. Metrics are in samples, 4 per pixel in each direction.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "ringmod/artwork/ring_x11_face.h"

namespace orvane::ringmod {

inline constexpr int ringX11Regular = 0;  // the readout's face
inline constexpr int ringX11Bold = 1;     // the title's face
inline constexpr int ringX11FaceCount = 2;

using ringX11FaceSet = std::array<ringX11Face, ringX11FaceCount>;

// Fault messages of corrupt caption data.
inline constexpr std::string_view errRingCaptionMissing{"missing Ring Modulator X11 caption data"};
inline constexpr std::string_view errRingCaptionUnexpected{
    "unexpected Ring Modulator X11 caption data"};
// The glyph data ends inside a face.
inline constexpr std::string_view errRingCaptionTruncated{
    "truncated Ring Modulator X11 caption data"};
// Fault messages of a broken gzip stream.
inline constexpr std::string_view errGzipHeader{"gzip: invalid header"};
inline constexpr std::string_view errGzipChecksum{"gzip: invalid checksum"};
inline constexpr std::string_view errGzipUnexpectedEOF{"unexpected EOF"};
// Followed by the decompressor's own description.
inline constexpr std::string_view errFlateCorrupt{"flate: corrupt input: "};

// The two parts around the first NUL byte; no NUL is a fault with errRingCaptionMissing.
struct ringX11CaptionParts {
  std::string_view licence;
  std::span<const uint8_t> glyphStream;  // gzip
};
ringX11CaptionParts splitRingX11CaptionData(std::span<const uint8_t> data);

// Splits, gunzips and parses caption data. Corrupt data is a fault: errRingCaptionMissing,
// a gzip error, errRingCaptionTruncated or errRingCaptionUnexpected.
ringX11FaceSet decodeRingX11Faces(std::span<const uint8_t> data);

// The faces of the embedded caption data, decoded on first use, once per process; shared
// read-only afterwards.
const ringX11FaceSet& ringX11Faces();

}  // namespace orvane::ringmod
