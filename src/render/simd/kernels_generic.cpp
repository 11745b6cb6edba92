// The "generic" table: the portable rules alone.
#include "render/simd/kernel_table.h"
#include "render/simd/portable_rules.h"

namespace orvane::render {

// Returns a table whose functions are all the portable ones, with no vector code of its own.
const KernelTable& GenericKernels() {
  // Entries fill the fields by position, so their order must follow KernelTable; the reference
  // stays valid after return.
  static const KernelTable table = {
      "generic",
      portable::FillRGBA,
      portable::CopyMask1U8,
      portable::Rgb24ToGrayU8,
      portable::BlendSolidHspanRGBA,
      portable::BlendHlineRGBA,
      portable::BlendColorHspanRGBA,
      portable::PremultiplyRGBA,
      portable::DemultiplyRGBA,
      portable::CompSrcOverHspanRGBA,
      portable::BlendSolidHspanPlainRGBA,
      portable::BlendHlinePlainRGBA,
  };
  return table;
}

}  // namespace orvane::render
