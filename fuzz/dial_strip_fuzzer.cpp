// Dial strip bytes from outside. decodeRingDials treats anything but a 3120 x 48 PNG as a fault
// with its fixed message (the strip it is made for is embedded); any other outcome (a memory
// error, undefined behaviour, another exception or message) is a crash. A strip that decodes
// gives 65 frames of 48 x 48 opaque panel-composited pixels.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/fault.h"
#include "fail.h"
#include "ringmod/artwork/dial_strip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvane::ringmod;
  std::vector<uint32_t> dials;
  try {
    dials = decodeRingDials(std::span<const uint8_t>(data, size));
  } catch (const orvane::base::Fault& fault) {
    if (fault.what() != errRingDialStrip) orvane::fuzz::Fail(fault.what());
    return 0;
  }
  if (dials.size() != static_cast<size_t>(dialFrames) * dialSize * dialSize) {
    orvane::fuzz::Fail("a decoded strip has another number of pixels");
  }
  for (uint32_t pixel : dials) {
    if (pixel > 0xFFFFFF) orvane::fuzz::Fail("a decoded pixel has bits above 0x00RRGGBB");
  }
  return 0;
}
