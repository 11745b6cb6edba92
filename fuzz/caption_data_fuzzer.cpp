// Caption data from outside. decodeRingX11Faces treats corrupt data as a fault with one of its
// fixed messages (the data it is made for is embedded); any other outcome of a corrupt input (a
// memory error, undefined behaviour, another exception, a fault with another message) is a
// crash. Faces that decode are painted in both caption styles and blended into a picture.
//
// The first input byte chooses the form: even, the rest is the caption data as it is; odd, the
// rest is glyph data that is wrapped in a licence line, a NUL and a valid gzip stream here, so
// that the glyph reader is reached by every input.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fault.h"
#include "fail.h"
#include "ringmod/artwork/caption_data.h"
#include "ringmod/artwork/caption_text.h"

namespace {

using namespace orvane;
using namespace orvane::ringmod;

std::vector<uint8_t> captionDataAround(const uint8_t* glyphData, size_t size) {
  constexpr std::string_view licence = "licence of the fonts";
  std::vector<uint8_t> out(licence.begin(), licence.end());
  out.push_back(0);
  z_stream zs{};
  if (deflateInit2(&zs, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    fuzz::Fail("cannot start the compressor");
  }
  std::vector<uint8_t> gz(deflateBound(&zs, static_cast<uLong>(size)));
  zs.next_in = const_cast<Bytef*>(glyphData);
  zs.avail_in = static_cast<uInt>(size);
  zs.next_out = gz.data();
  zs.avail_out = static_cast<uInt>(gz.size());
  if (deflate(&zs, Z_FINISH) != Z_STREAM_END) fuzz::Fail("cannot compress the glyph data");
  gz.resize(zs.total_out);
  deflateEnd(&zs);
  out.insert(out.end(), gz.begin(), gz.end());
  return out;
}

bool isCaptionFault(std::string_view message) {
  for (std::string_view known :
       {errRingCaptionMissing, errRingCaptionTruncated, errRingCaptionUnexpected, errGzipHeader,
        errGzipChecksum, errGzipUnexpectedEOF}) {
    if (message == known) return true;
  }
  return message.starts_with(errFlateCorrupt);
}

void paintFaces(const ringX11FaceSet& faces) {
  std::string text;
  for (int c = 1; c < 256; ++c) {
    const ringX11Glyph& glyph = faces[ringX11Regular].glyphs[c];
    if (glyph.coverage.size() != static_cast<size_t>(glyph.width) * glyph.height) {
      fuzz::Fail("a glyph's coverage does not match its size");
    }
    if (glyph.width != 0 || glyph.advance != 0) text += static_cast<char>(c);
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(ringLogicalWidth) * 130 * 4, 0x80);
  for (const ringCaptionStyle& style :
       {ringTitleStyle(false), ringTitleStyle(true), ringReadoutStyle()}) {
    for (const ringX11Face& face : faces) {
      const ringCaptionMask mask = face.paint(text, style);
      blendRingCaption(rgba, mask, style);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool wrap = (data[0] & 1) != 0;
  const std::vector<uint8_t> caption =
      wrap ? captionDataAround(data + 1, size - 1) : std::vector<uint8_t>(data + 1, data + size);
  ringX11FaceSet faces;
  try {
    faces = decodeRingX11Faces(caption);
  } catch (const base::Fault& fault) {
    if (!isCaptionFault(fault.what())) fuzz::Fail(fault.what());
    return 0;
  }
  paintFaces(faces);
  return 0;
}
