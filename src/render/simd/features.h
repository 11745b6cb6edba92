// The processor features that choose the pixel kernels, detected once per process.
#pragma once

#include <optional>
#include <string>

namespace orvane::render {

struct Features {
  bool HasSSE = false;
  bool HasSSE2 = false;
  bool HasSSE3 = false;
  bool HasSSSE3 = false;
  bool HasSSE41 = false;
  bool HasAVX = false;
  bool HasAVX2 = false;
  bool HasAVX512 = false;
  bool HasAVX512BW = false;  // AVX-512 byte and word instructions, with the 128/256-bit forms
  bool HasNEON = false;
  bool ForceGeneric = false;
  std::string Architecture;
};

// The forced features when an override is set, otherwise this processor's (detected once).
Features DetectFeatures();

// Forces the features DetectFeatures reports; nullopt removes the override. The kernel table is
// chosen once, at the first kernel call, so an override only matters before that.
void SetFeaturesOverride(std::optional<Features> features);

}  // namespace orvane::render
