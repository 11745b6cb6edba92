// Reference pictures kept beside the tests as PNG files, compared with a small tolerance.
// Running a test with ORVANE_UPDATE_GOLDEN=1 writes the picture it made instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::ringmod::testing {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Empty picture when the file cannot be read.
Picture ReadPicture(const std::string& path);
bool WritePicture(const std::string& path, const Picture& picture);

// The largest difference of any channel, or 256 when the sizes differ.
int LargestDifference(const Picture& a, const Picture& b);

// Compares `made` with the golden file `name`; returns a description of the mismatch, or
// nothing. With ORVANE_UPDATE_GOLDEN=1 it writes the file and reports a match.
std::string CompareWithGolden(const std::string& name, const Picture& made, int tolerance);

}  // namespace orvane::ringmod::testing
