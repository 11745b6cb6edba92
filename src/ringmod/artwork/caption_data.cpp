#include "ringmod/artwork/caption_data.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/fault.h"
#include "ringmod/artwork/embedded_artwork.h"

namespace orvane::ringmod {
namespace {

[[noreturn]] void fault(std::string_view message) { base::Panic(std::string(message)); }

// zlib's description of a bad stream, as the gzip error it stands for.
[[noreturn]] void gzipFault(const char* msg) {
  const std::string_view text = msg != nullptr ? msg : "";
  if (text == "incorrect header check" || text == "unknown compression method" ||
      text == "unknown header flags set" || text == "header crc mismatch" ||
      text == "invalid window size") {
    fault(errGzipHeader);
  }
  if (text == "incorrect data check" || text == "incorrect length check") fault(errGzipChecksum);
  base::Panic(std::string(errFlateCorrupt) + std::string(text));
}

struct inflateEnder {
  void operator()(z_stream* stream) const { inflateEnd(stream); }
};

// Expands every gzip member of the stream, one after the other.
std::vector<uint8_t> gunzip(std::span<const uint8_t> stream) {
  if (stream.empty()) fault(errGzipUnexpectedEOF);
  z_stream zs{};
  zs.next_in = const_cast<Bytef*>(stream.data());
  zs.avail_in = static_cast<uInt>(stream.size());
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) base::Panic("gzip: cannot start the decompressor");
  const std::unique_ptr<z_stream, inflateEnder> end(&zs);

  std::vector<uint8_t> out;
  uint8_t chunk[16384];
  for (;;) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    const int result = inflate(&zs, Z_NO_FLUSH);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    if (result == Z_STREAM_END) {
      if (zs.avail_in == 0) return out;
      // Another member follows; anything else there is a bad header.
      if (inflateReset(&zs) != Z_OK) base::Panic("gzip: cannot restart the decompressor");
      continue;
    }
    if (result == Z_DATA_ERROR) gzipFault(zs.msg);
    if (result == Z_MEM_ERROR) base::Panic("gzip: out of memory");
    // No progress possible: the stream ended before its member did.
    if (result == Z_BUF_ERROR || (result == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)) {
      fault(errGzipUnexpectedEOF);
    }
    if (result != Z_OK) gzipFault(zs.msg);
  }
}

// Reads the glyph data byte by byte; running out is errRingCaptionTruncated.
class glyphReader {
 public:
  explicit glyphReader(std::span<const uint8_t> data) : data_(data) {}

  uint8_t byte() {
    if (pos_ >= data_.size()) fault(errRingCaptionTruncated);
    return data_[pos_++];
  }
  std::span<const uint8_t> bytes(size_t n) {
    if (data_.size() - pos_ < n) fault(errRingCaptionTruncated);
    const auto run = data_.subspan(pos_, n);
    pos_ += n;
    return run;
  }
  bool done() const { return pos_ == data_.size(); }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

void readFace(glyphReader& reader, ringX11Face& face) {
  face.ascender = reader.byte();
  const int count = reader.byte();
  for (int i = 0; i < count; ++i) {
    const uint8_t code = reader.byte();
    ringX11Glyph glyph;
    glyph.advance = reader.byte();
    glyph.left = static_cast<int8_t>(reader.byte());
    glyph.top = static_cast<int8_t>(reader.byte());
    glyph.width = reader.byte();
    glyph.height = reader.byte();
    const auto coverage = reader.bytes(static_cast<size_t>(glyph.width) * glyph.height);
    glyph.coverage.assign(coverage.begin(), coverage.end());
    // A later record of the same character replaces the earlier one.
    face.glyphs[code] = std::move(glyph);
  }
}

}  // namespace

ringX11CaptionParts splitRingX11CaptionData(std::span<const uint8_t> data) {
  const auto nul = std::find(data.begin(), data.end(), uint8_t{0});
  if (nul == data.end()) fault(errRingCaptionMissing);
  const size_t at = static_cast<size_t>(nul - data.begin());
  return {std::string_view(reinterpret_cast<const char*>(data.data()), at), data.subspan(at + 1)};
}

ringX11FaceSet decodeRingX11Faces(std::span<const uint8_t> data) {
  const std::vector<uint8_t> glyphData = gunzip(splitRingX11CaptionData(data).glyphStream);
  ringX11FaceSet faces;
  glyphReader reader(glyphData);
  readFace(reader, faces[ringX11Regular]);
  readFace(reader, faces[ringX11Bold]);
  if (!reader.done()) fault(errRingCaptionUnexpected);
  return faces;
}

const ringX11FaceSet& ringX11Faces() {
  // Decoded by the first caller; the guard makes every other caller wait for it.
  static const ringX11FaceSet faces = decodeRingX11Faces(ringX11CaptionData());
  return faces;
}

}  // namespace orvane::ringmod
