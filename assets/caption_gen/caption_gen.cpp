// caption_gen: writes the ring modulator editor's caption data.
//
//   caption_gen REGULAR.ttf BOLD.ttf LICENCE OUT OUTLINES
//
// OUT receives the fonts' licence text, one NUL byte and a gzip stream of the glyph data: the
// regular face (the readout: 43 samples high, ascender 39) and then the bold face (the title: 64
// samples high, ascender 58). Each face is its ascender byte, its glyph count byte and
// its glyph records (code, advance, left, top, width, height, then width x height coverage bytes).
// All metrics are in samples, 4 per pixel in each direction; the editor sums 4 x 4 samples into
// one pixel. The output depends only on the inputs, so a rebuild gives the same bytes.
//
// OUTLINES receives the glyphs as unhinted outlines, for drawing at any size (the regular face
// with every printable ASCII character, for typed values): per face its ascender and glyph
// count, then per glyph its code, advance (whole samples, as above) and command count, then the
// commands: an operation (0 move, 1 line, 2 quadratic, 3 cubic) followed by its 1, 1, 2 or 3
// points, x to the right and y up from the pen on the baseline, in 1/64 samples. Every number
// is a little-endian 16-bit signed integer.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct FaceRecipe {
  const char* path;
  int pixelSize;  // nominal height in samples
  int ascender;   // the ascender the editor's layout expects, in samples
  std::string_view characters;
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "caption_gen: %s\n", message.c_str());
  std::exit(1);
}

bool readFile(const char* path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

uint8_t unsignedByte(long value, const char* what, char c) {
  if (value < 0 || value > 255) fail(std::string(what) + " of '" + c + "' does not fit a byte");
  return static_cast<uint8_t>(value);
}

uint8_t signedByte(long value, const char* what, char c) {
  if (value < -128 || value > 127) fail(std::string(what) + " of '" + c + "' does not fit a byte");
  return static_cast<uint8_t>(static_cast<int8_t>(value));
}

// The recipe's font at its nominal size.
FT_Face openFace(FT_Library library, const FaceRecipe& recipe) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, recipe.path, 0, &face) != 0)
    fail(std::string("cannot open ") + recipe.path);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(recipe.pixelSize)) != 0) {
    fail(std::string("cannot size ") + recipe.path);
  }
  return face;
}

void putShort(std::vector<uint8_t>& out, long value) {
  if (value < -32768 || value > 32767) fail("an outline number does not fit 16 bits");
  const auto bits = static_cast<uint16_t>(static_cast<int16_t>(value));
  out.push_back(static_cast<uint8_t>(bits & 0xff));
  out.push_back(static_cast<uint8_t>(bits >> 8));
}

// The commands of one outline, counted as they are written.
struct OutlineSink {
  std::vector<uint8_t> bytes;
  long commands = 0;

  void command(int op, std::initializer_list<const FT_Vector*> points) {
    putShort(bytes, op);
    for (const FT_Vector* p : points) {
      putShort(bytes, p->x);
      putShort(bytes, p->y);
    }
    ++commands;
  }
};

int outlineMove(const FT_Vector* to, void* user) {
  static_cast<OutlineSink*>(user)->command(0, {to});
  return 0;
}
int outlineLine(const FT_Vector* to, void* user) {
  static_cast<OutlineSink*>(user)->command(1, {to});
  return 0;
}
int outlineConic(const FT_Vector* control, const FT_Vector* to, void* user) {
  static_cast<OutlineSink*>(user)->command(2, {control, to});
  return 0;
}
int outlineCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  static_cast<OutlineSink*>(user)->command(3, {c1, c2, to});
  return 0;
}

// Appends the outlines of one face in the order of `characters`.
void appendOutlines(FT_Library library, const FaceRecipe& recipe, std::vector<uint8_t>& out) {
  FT_Face face = openFace(library, recipe);
  putShort(out, recipe.ascender);
  putShort(out, static_cast<long>(recipe.characters.size()));
  const FT_Outline_Funcs funcs{outlineMove, outlineLine, outlineConic, outlineCubic, 0, 0};
  for (char c : recipe.characters) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
    if (index == 0) fail(std::string("no glyph for '") + c + "' in " + recipe.path);
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      fail(std::string("cannot load the outline of '") + c + "' from " + recipe.path);
    }
    OutlineSink sink;
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0) {
      fail(std::string("cannot walk the outline of '") + c + "'");
    }
    putShort(out, static_cast<unsigned char>(c));
    putShort(out, (face->glyph->linearHoriAdvance + 0x8000) >> 16);
    putShort(out, sink.commands);
    out.insert(out.end(), sink.bytes.begin(), sink.bytes.end());
  }
  FT_Done_Face(face);
}

// Appends one face: ascender, glyph count and the glyph records in the order of `characters`.
void appendFace(FT_Library library, const FaceRecipe& recipe, std::vector<uint8_t>& out) {
  FT_Face face = openFace(library, recipe);
  // The scaled ascender, rounded up to a whole sample as FreeType reports it.
  const long ascender = (face->size->metrics.ascender + 63) >> 6;
  if (ascender != recipe.ascender) {
    fail(std::string(recipe.path) + ": ascender " + std::to_string(ascender) + ", want " +
         std::to_string(recipe.ascender));
  }
  out.push_back(static_cast<uint8_t>(ascender));
  out.push_back(static_cast<uint8_t>(recipe.characters.size()));
  for (char c : recipe.characters) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
    if (index == 0) fail(std::string("no glyph for '") + c + "' in " + recipe.path);
    // Unhinted outlines: the editor filters 4 x 4 samples into a pixel, so fitting the outline
    // to the sample grid would only distort the shapes.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
      fail(std::string("cannot render '") + c + "' from " + recipe.path);
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
      fail(std::string("unexpected bitmap format for '") + c + "'");
    }
    // The linear advance is 16.16 and unrounded; the pen moves in whole samples.
    const long advance = (slot->linearHoriAdvance + 0x8000) >> 16;
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(unsignedByte(advance, "advance", c));
    out.push_back(signedByte(slot->bitmap_left, "left bearing", c));
    out.push_back(signedByte(slot->bitmap_top, "top", c));
    out.push_back(unsignedByte(bitmap.width, "width", c));
    out.push_back(unsignedByte(bitmap.rows, "height", c));
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const unsigned char* line = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
      out.insert(out.end(), line, line + bitmap.width);
    }
  }
  FT_Done_Face(face);
}

// A gzip member with a zero time stamp and no name, so equal input gives equal bytes.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    fail("deflateInit2 failed");
  }
  std::vector<uint8_t> out(deflateBound(&stream, data.size()) + 64);
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) fail("deflate did not finish");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: caption_gen REGULAR.ttf BOLD.ttf LICENCE OUT OUTLINES\n");
    return 2;
  }
  std::vector<uint8_t> licence;
  if (!readFile(argv[3], licence)) fail(std::string("cannot read ") + argv[3]);
  for (uint8_t b : licence) {
    if (b == 0) fail("the licence text holds a NUL byte");
  }

  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) fail("cannot start FreeType");
  const FaceRecipe regular{argv[1], 43, 39, " +-.0123456789Hekz"};
  const FaceRecipe bold{argv[2], 64, 58, "Fcenqruy"};
  std::vector<uint8_t> glyphs;
  appendFace(library, regular, glyphs);
  appendFace(library, bold, glyphs);
  // The readout's outlines cover every printable ASCII character, for the typed-value field.
  std::string printable;
  for (char c = 0x20; c < 0x7f; ++c) printable += c;
  FaceRecipe typed = regular;
  typed.characters = printable;
  std::vector<uint8_t> outlines;
  appendOutlines(library, typed, outlines);
  appendOutlines(library, bold, outlines);
  FT_Done_FreeType(library);

  std::vector<uint8_t> packed = gzip(glyphs);
  std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(licence.data()), static_cast<long>(licence.size()));
  out.put('\0');
  out.write(reinterpret_cast<const char*>(packed.data()), static_cast<long>(packed.size()));
  out.close();
  if (!out) fail(std::string("cannot write ") + argv[4]);
  std::ofstream outlineFile(argv[5], std::ios::binary | std::ios::trunc);
  outlineFile.write(reinterpret_cast<const char*>(outlines.data()),
                    static_cast<long>(outlines.size()));
  outlineFile.close();
  if (!outlineFile) fail(std::string("cannot write ") + argv[5]);
  std::printf("caption data: licence %zu bytes + NUL + gzip %zu bytes (glyph data %zu bytes)\n",
              licence.size(), packed.size(), glyphs.size());
  return 0;
}
