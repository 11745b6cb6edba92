// RGBA pictures in PNG files: the tool's screenshots, and what tests read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"

namespace orvane::host {

// 4 bytes per pixel in the order R, G, B, A, rows top to bottom, each row width × 4 bytes.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;
};

// Writes `image` as an 8-bit RGBA PNG file, replacing the file.
Error WritePng(const std::string& path, const Image& image);
// Reads a PNG file of any colour type as 8-bit RGBA.
Result<Image> ReadPng(const std::string& path);

}  // namespace orvane::host
