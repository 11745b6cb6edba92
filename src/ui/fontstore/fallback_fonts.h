// The parsed fallback fonts, Liberation Sans Regular and Bold, shared by every face.
// Internal to the font store: every use goes through the face cache under its mutex.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

namespace orvane::fontstore {

struct FallbackFonts {
  FT_Library library = nullptr;
  FT_Face regular = nullptr;
  FT_Face bold = nullptr;
};

// The fonts, parsed on first use, once per process even under concurrent first use. A parse
// failure is a fault, raised again on every later call.
const FallbackFonts& fallbackFonts();

}  // namespace orvane::fontstore
