#include "ui/fontstore/fallback_fonts.h"

#include <span>
#include <string>

#include "base/fault.h"
#include "ui/fontstore/embedded_fonts.h"

namespace orvane::fontstore {
namespace {

struct loadedFonts {
  FallbackFonts fonts;
  // Empty when both fonts parsed; otherwise the fault every use raises.
  std::string fault;
};

bool parse(FT_Library library, std::span<const unsigned char> bytes, FT_Face* face) {
  return FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, face) ==
         0;
}

// The library and both faces live as long as the process.
loadedFonts load() {
  loadedFonts loaded;
  if (FT_Init_FreeType(&loaded.fonts.library) != 0) {
    loaded.fault = "fontstore: cannot start the font rasteriser";
  } else if (!parse(loaded.fonts.library, LiberationSansRegular(), &loaded.fonts.regular)) {
    loaded.fault = "fontstore: invalid embedded font Liberation Sans Regular";
  } else if (!parse(loaded.fonts.library, LiberationSansBold(), &loaded.fonts.bold)) {
    loaded.fault = "fontstore: invalid embedded font Liberation Sans Bold";
  }
  return loaded;
}

}  // namespace

const FallbackFonts& fallbackFonts() {
  // The initialisation of a function-local static is the once-only guard.
  static const loadedFonts loaded = load();
  if (!loaded.fault.empty()) base::Panic(loaded.fault);
  return loaded.fonts;
}

}  // namespace orvane::fontstore
