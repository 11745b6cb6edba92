// The font store: caption text from the embedded Liberation Sans fonts.
#pragma once

#include "ui/fontstore/draw.h"             // IWYU pragma: export
#include "ui/fontstore/embedded_fonts.h"   // IWYU pragma: export
#include "ui/fontstore/face.h"             // IWYU pragma: export
#include "ui/fontstore/fallback_notice.h"  // IWYU pragma: export
#include "ui/fontstore/manifest.h"         // IWYU pragma: export
