/*
 * Tests how caption data is split and decoded: a licence text, a NUL, then a gzip stream that
 * holds a regular and a bold face. Some tests read the embedded data and check its licence, its
 * glyph list and the decoded faces. The others assemble small inputs with gzip and concat, so that
 * each record byte or defect is known, and compare the decoded glyphs or the exact fault message.
 */
#include "ringmod/artwork/caption_data.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fault.h"
#include "ringmod/artwork/embedded_artwork.h"

namespace orvane::ringmod {
namespace {

using Bytes = std::vector<uint8_t>;

// Compresses into one gzip member; adding 16 to the 15 window bits selects the gzip wrapper
// instead of zlib's. deflateBound sizes the buffer for the worst case, so a single deflate call
// with Z_FINISH must reach the end of the stream. Empty data is valid and gives a member without
// content.
Bytes gzip(const Bytes& data) {
  z_stream zs{};
  EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(deflateBound(&zs, data.size()) + 32);
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Unpacks the first gzip member and ignores what follows it. The output buffer is fixed at 1 MiB,
// so a stream that unpacks to more fails the Z_STREAM_END check.
Bytes gunzip(std::span<const uint8_t> stream) {
  z_stream zs{};
  EXPECT_EQ(inflateInit2(&zs, 16 + 15), Z_OK);
  Bytes out(1 << 20);
  zs.next_in = const_cast<Bytef*>(stream.data());
  zs.avail_in = static_cast<uInt>(stream.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  inflateEnd(&zs);
  return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

const Bytes licence = {'O', 'F', 'L', '\n'};
const Bytes nul = {0};

// A regular face with one 2 x 2 glyph 'A' and a bold face without glyphs.
const Bytes smallFaces = {39, 1, 'A', 10, 0xFE, 20, 2, 2, 1, 2, 3, 4, 58, 0};

// Returns the fault's message, or "no fault" so that an input wrongly accepted shows up in the
// comparison. Other exception types are not caught and fail the test.
std::string captionFaultOf(std::span<const uint8_t> data) {
  try {
    (void)decodeRingX11Faces(data);
  } catch (const base::Fault& fault) {
    return fault.what();
  }
  return "no fault";
}

// The codes of a face's glyph records in stored order; `at` moves past the face.
std::string recordCodes(const Bytes& data, size_t& at, int& ascender) {
  // A face is an ascender byte and a glyph count, then the records: six bytes (code, advance,
  // left, top, width, height) and width x height coverage bytes. In smallFaces the 'A' record
  // takes 6 + 2 x 2 = 10 bytes, so `at` goes from 2 to 12, where the bold face's 58 stands. The
  // checked at() makes truncated data throw instead of being read past its end.
  ascender = data.at(at);
  const int count = data.at(at + 1);
  at += 2;
  std::string codes;
  for (int i = 0; i < count; ++i) {
    codes.push_back(static_cast<char>(data.at(at)));
    at += 6 + size_t{data.at(at + 4)} * data.at(at + 5);
  }
  return codes;
}

TEST(CaptionData, EmbeddedDataStartsWithTheFontsLicence) {
  std::ifstream file(ORVANE_LIBERATION_LICENSE_PATH, std::ios::binary);
  ASSERT_TRUE(file);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const ringX11CaptionParts parts = splitRingX11CaptionData(ringX11CaptionData());
  EXPECT_EQ(parts.licence, text);
  // The 1 is the NUL, which belongs to neither part.
  EXPECT_EQ(parts.licence.size() + 1 + parts.glyphStream.size(), ringX11CaptionData().size());
  EXPECT_NE(parts.licence.find("SIL Open Font License"), std::string_view::npos);
}

TEST(CaptionData, EmbeddedStreamHoldsExactlyTheListedGlyphs) {
  const Bytes data = gunzip(splitRingX11CaptionData(ringX11CaptionData()).glyphStream);
  size_t at = 0;
  int ascender = 0;
  EXPECT_EQ(recordCodes(data, at, ascender), " +-.0123456789Hekz");
  EXPECT_EQ(ascender, 39);
  EXPECT_EQ(recordCodes(data, at, ascender), "Fcenqruy");
  EXPECT_EQ(ascender, 58);
  // Nothing may follow the second face; the decoder treats leftover bytes as a fault.
  EXPECT_EQ(at, data.size());
}

TEST(CaptionData, EmbeddedFacesDecode) {
  const ringX11FaceSet& faces = ringX11Faces();
  EXPECT_EQ(&faces, &ringX11Faces()) << "decoded once and shared";
  struct Case {
    int face;
    int ascender;
    std::string characters;
  };
  const Case cases[] = {{ringX11Regular, 39, " +-.0123456789Hekz"}, {ringX11Bold, 58, "Fcenqruy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    const ringX11Face& face = faces[c.face];
    EXPECT_EQ(face.ascender, c.ascender);
    for (int code = 0; code < 256; ++code) {
      SCOPED_TRACE(code);
      const ringX11Glyph& glyph = face.glyphs[code];
      // This holds for absent characters too, whose glyphs are 0 x 0 with no coverage.
      ASSERT_EQ(glyph.coverage.size(), size_t(glyph.width) * glyph.height);
      if (c.characters.find(static_cast<char>(code)) == std::string::npos) {
        EXPECT_EQ(glyph.advance, 0);
        EXPECT_TRUE(glyph.coverage.empty());
        continue;
      }
      EXPECT_GT(glyph.advance, 0);
      EXPECT_LE(glyph.top, face.ascender);
      // The space moves the pen but has no ink, so it is the one listed character with empty
      // coverage.
      if (code == ' ') {
        EXPECT_TRUE(glyph.coverage.empty());
      } else {
        EXPECT_NE(*std::max_element(glyph.coverage.begin(), glyph.coverage.end()), 0);
      }
    }
  }
  // Liberation Sans has figures of one width, so readouts do not jitter.
  for (char digit = '0'; digit <= '9'; ++digit) {
    EXPECT_EQ(faces[ringX11Regular].glyphs[digit].advance,
              faces[ringX11Regular].glyphs['0'].advance);
  }
}

TEST(CaptionData, ParsesRecords) {
  const ringX11FaceSet faces = decodeRingX11Faces(concat({licence, nul, gzip(smallFaces)}));
  EXPECT_EQ(faces[ringX11Regular].ascender, 39);
  EXPECT_EQ(faces[ringX11Bold].ascender, 58);
  const ringX11Glyph& a = faces[ringX11Regular].glyphs['A'];
  EXPECT_EQ(a.advance, 10);
  // The left bearing is a signed byte: 0xFE is stored and reads as -2.
  EXPECT_EQ(a.left, -2);
  EXPECT_EQ(a.top, 20);
  EXPECT_EQ(a.width, 2);
  EXPECT_EQ(a.height, 2);
  EXPECT_EQ(a.coverage, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(faces[ringX11Bold].glyphs['A'].advance, 0);
}

TEST(CaptionData, LaterRecordOfACharacterWins) {
  // The regular face has two records for 'x': the first with advance 5 and no coverage, the second
  // with advance 7 and one sample of 9. The final 2, 0 is an empty bold face, needed because both
  // faces must be present.
  const Bytes data = {1, 2, 'x', 5, 0, 0, 0, 0, 'x', 7, 1, 1, 1, 1, 9, 2, 0};
  const ringX11FaceSet faces = decodeRingX11Faces(concat({nul, gzip(data)}));
  EXPECT_EQ(faces[ringX11Regular].glyphs['x'].advance, 7);
  EXPECT_EQ(faces[ringX11Regular].glyphs['x'].coverage, Bytes{9});
}

TEST(CaptionData, ReadsConcatenatedGzipMembers) {
  // The cut falls inside the 'A' record, after its left bearing, so the decoder has to join the
  // members' output before it can parse the record.
  const Bytes first(smallFaces.begin(), smallFaces.begin() + 5);
  const Bytes rest(smallFaces.begin() + 5, smallFaces.end());
  const ringX11FaceSet faces = decodeRingX11Faces(concat({nul, gzip(first), gzip(rest)}));
  EXPECT_EQ(faces[ringX11Regular].glyphs['A'].coverage, (Bytes{1, 2, 3, 4}));
}

TEST(CaptionData, SplitsAtTheFirstNul) {
  // The second NUL must stay in the stream, since compressed data may itself contain zero bytes.
  const Bytes data = {'a', 'b', 0, 'c', 0};
  const ringX11CaptionParts parts = splitRingX11CaptionData(data);
  EXPECT_EQ(parts.licence, "ab");
  EXPECT_EQ(Bytes(parts.glyphStream.begin(), parts.glyphStream.end()), (Bytes{'c', 0}));
}

TEST(CaptionData, CorruptDataIsAFault) {
  const Bytes stream = gzip(smallFaces);
  Bytes badChecksum = stream;
  badChecksum[badChecksum.size() - 8] ^= 1;  // the CRC-32 of the trailer
  Bytes badLength = stream;
  badLength[badLength.size() - 1] ^= 1;  // the length of the trailer
  Bytes badBlock = stream;
  // The gzip header written here is 10 bytes long, so byte 10 opens the first deflate block. Its
  // lowest bit marks the final block and the next two give the type; setting both makes 3.
  badBlock[10] |= 0x06;  // block type 3, which does not exist
  struct Case {
    const char* name;
    Bytes data;
    std::string want;
  };
  // The first two cases have no NUL, and the last four are valid gzip around bad face data; those
  // between break the gzip stream itself. The "not gzip" and garbage inputs are 11 bytes long,
  // enough for a whole 10-byte header, so they are reported as an invalid header and not as an
  // unexpected end.
  const Case cases[] = {
      {"empty", {}, "missing Ring Modulator X11 caption data"},
      {"licence only", licence, "missing Ring Modulator X11 caption data"},
      {"nothing after the NUL", concat({licence, nul}), "unexpected EOF"},
      {"not gzip", concat({licence, nul, {'G', 'L', 'Y', 'P', 'H', 'S', 1, 2, 3, 4, 5}}),
       "gzip: invalid header"},
      {"cut in the header", concat({nul, Bytes(stream.begin(), stream.begin() + 5)}),
       "unexpected EOF"},
      {"cut before the trailer", concat({nul, Bytes(stream.begin(), stream.end() - 8)}),
       "unexpected EOF"},
      {"cut in the trailer", concat({nul, Bytes(stream.begin(), stream.end() - 1)}),
       "unexpected EOF"},
      {"wrong checksum", concat({nul, badChecksum}), "gzip: invalid checksum"},
      {"wrong length", concat({nul, badLength}), "gzip: invalid checksum"},
      {"invalid block", concat({nul, badBlock}), "flate: corrupt input: invalid block type"},
      {"garbage after the stream",
       concat({nul, stream, {'x', 'y', 'z', 'x', 'y', 'z', 'x', 'y', 'z', 'x', 'y'}}),
       "gzip: invalid header"},
      {"one face", concat({nul, gzip({39, 1, 'A', 10, 0, 20, 2, 2, 1, 2, 3, 4})}),
       "truncated Ring Modulator X11 caption data"},
      {"cut in a record", concat({nul, gzip({39, 1, 'A', 10, 0, 20, 2, 2, 1, 2, 3})}),
       "truncated Ring Modulator X11 caption data"},
      {"empty glyph data", concat({nul, gzip({})}), "truncated Ring Modulator X11 caption data"},
      {"a byte left over", concat({nul, gzip(concat({smallFaces, {0}}))}),
       "unexpected Ring Modulator X11 caption data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(captionFaultOf(c.data), c.want);
  }
}

}  // namespace
}  // namespace orvane::ringmod
