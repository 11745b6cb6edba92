// The data the font store carries in the program: the two fallback fonts and the manifest of
// the collection's font files. All of it is generated at build time from the fonts-liberation2
// package; the fonts carry their licence notice (SIL Open Font License 1.1) in their name tables.
#pragma once

#include <span>
#include <string_view>

namespace orvane::fontstore {

// LiberationSans-Regular.ttf, byte for byte.
std::span<const unsigned char> LiberationSansRegular();
// LiberationSans-Bold.ttf, byte for byte.
std::span<const unsigned char> LiberationSansBold();
// The embedded manifest: comment lines, then one row per font file (see manifest.h).
std::string_view ManifestText();

}  // namespace orvane::fontstore
