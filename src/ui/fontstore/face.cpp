#include "ui/fontstore/face.h"

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "base/fault.h"
#include "base/format.h"
#include "ui/fontstore/fallback_fonts.h"

namespace orvane::fontstore {
namespace {

// FreeType keeps sizes below 65536 pixels per em; captions are far smaller.
constexpr double maxFaceSize = 16384;

struct faceKey {
  double size = 0;
  bool bold = false;
  friend auto operator<=>(const faceKey&, const faceKey&) = default;
};

// Guards `faces` and every use of a face: FreeType faces are not safe for concurrent use, and
// all sizes of one font share its face object.
std::mutex faceMutex;

// Sized faces, created on demand and never removed. A sized face is a FreeType size object of
// the regular or bold font; it is activated before each use.
std::map<faceKey, FT_Size>& faces() {
  static auto* cache = new std::map<faceKey, FT_Size>();
  return *cache;
}

// The face for (size, bold), activated and ready for use. The caller holds faceMutex.
FT_Face lookupFace(double size, bool bold) {
  // Checked first: a NaN key would compare equivalent to every cached one.
  if (!(size >= 0 && size <= maxFaceSize)) {
    base::Panic(base::Format("fontstore: invalid face size %v", size));
  }
  auto& cache = faces();
  const faceKey key{size, bold};
  auto found = cache.find(key);
  if (found == cache.end()) {
    const FallbackFonts& fonts = fallbackFonts();
    FT_Face font = bold ? fonts.bold : fonts.regular;
    FT_Size sized = nullptr;
    if (FT_New_Size(font, &sized) != 0 || FT_Activate_Size(sized) != 0) {
      base::Panic(base::Format("fontstore: cannot make a face of %v pixels", size));
    }
    // 26.6 fixed point at 72 dots per inch: one point is one pixel.
    const auto scale = static_cast<FT_F26Dot6>(size * 64 + 0.5);
    if (FT_Set_Char_Size(font, 0, scale, 72, 72) != 0) {
      base::Panic(base::Format("fontstore: cannot make a face of %v pixels", size));
    }
    found = cache.emplace(key, sized).first;
  }
  FT_Size sized = found->second;
  if (FT_Activate_Size(sized) != 0) {
    base::Panic(base::Format("fontstore: cannot use the face of %v pixels", size));
  }
  return sized->face;
}

// Rounds a 26.6 value up to whole pixels.
int ceilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }

}  // namespace

FaceMetrics Metrics(double size, bool bold) {
  std::lock_guard lock(faceMutex);
  FT_Face face = lookupFace(size, bold);
  const FT_Size_Metrics& metrics = face->size->metrics;
  return FaceMetrics{ceilPixels(metrics.ascender), ceilPixels(-metrics.descender)};
}

Glyph RenderGlyph(char32_t character, double size, bool bold) {
  std::lock_guard lock(faceMutex);
  FT_Face face = lookupFace(size, bold);
  FT_UInt index = FT_Get_Char_Index(face, character);
  if (index == 0) index = FT_Get_Char_Index(face, U'?');
  // Default loading hints the outline fully; rendering gives an 8-bit alpha mask.
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) {
    base::Panic(base::Format("fontstore: cannot render character %d at %v pixels",
                             static_cast<uint32_t>(character), size));
  }
  const FT_GlyphSlot slot = face->glyph;
  Glyph glyph;
  glyph.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.Bounds =
      Rect{slot->bitmap_left, -slot->bitmap_top, slot->bitmap_left + static_cast<int>(bitmap.width),
           -slot->bitmap_top + static_cast<int>(bitmap.rows)};
  if (bitmap.buffer == nullptr || glyph.Bounds.Empty()) return glyph;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    base::Panic(base::Format("fontstore: unexpected glyph mask format %d", bitmap.pixel_mode));
  }
  const int width = glyph.Bounds.Width();
  const int height = glyph.Bounds.Height();
  glyph.Coverage.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // The pitch is negative when FreeType stores the rows bottom up.
  const unsigned char* top =
      bitmap.pitch >= 0 ? bitmap.buffer
                        : bitmap.buffer - static_cast<ptrdiff_t>(bitmap.pitch) * (height - 1);
  for (int y = 0; y < height; ++y) {
    std::memcpy(glyph.Coverage.data() + static_cast<size_t>(y) * width,
                top + static_cast<ptrdiff_t>(y) * bitmap.pitch, static_cast<size_t>(width));
  }
  return glyph;
}

}  // namespace orvane::fontstore
