/*
 * Reads and writes 8-bit RGBA pictures through libpng's simplified API and measures how far two of
 * them differ. CompareWithGolden ties this together: in update mode it stores the new picture as
 * the reference, otherwise it loads the reference and compares. An empty string means success, and
 * any other result is the failure text for the test.
 */
#include "golden_image.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace orvane::ringmod::testing {

Picture ReadPicture(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  // Set between the two read calls, this makes libpng convert whatever the file holds to RGBA.
  // PNG_IMAGE_SIZE below depends on it.
  png.format = PNG_FORMAT_RGBA;
  Picture picture{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  picture.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, picture.rgba.data(), 0, nullptr)) {
    png_image_free(&png);
    return {};
  }
  return picture;
}

bool WritePicture(const std::string& path, const Picture& picture) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(picture.width);
  png.height = static_cast<png_uint_32>(picture.height);
  png.format = PNG_FORMAT_RGBA;
  const int ok = png_image_write_to_file(&png, path.c_str(), 0, picture.rgba.data(),
                                         picture.width * 4, nullptr);
  png_image_free(&png);
  return ok != 0;
}

int LargestDifference(const Picture& a, const Picture& b) {
  // 256 is more than two bytes can differ by, so it exceeds any tolerance up to 255.
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return 256;
  int largest = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    largest = std::max(largest, std::abs(int{a.rgba[i]} - int{b.rgba[i]}));
  }
  return largest;
}

std::string CompareWithGolden(const std::string& name, const Picture& made, int tolerance) {
  const std::string path = std::string(ORVANE_GOLDEN_DIR) + "/" + name;
  const char* update = std::getenv("ORVANE_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    return WritePicture(path, made) ? "" : "cannot write " + path;
  }
  const Picture golden = ReadPicture(path);
  if (golden.rgba.empty()) return "cannot read " + path;
  const int difference = LargestDifference(golden, made);
  // A difference equal to the tolerance still passes. The failing picture goes to the output
  // directory, leaving the reference untouched.
  if (difference > tolerance) {
    WritePicture(std::string(ORVANE_GOLDEN_OUT_DIR) + "/" + name, made);
    return name + " differs by up to " + std::to_string(difference) + " (the picture made is in " +
           ORVANE_GOLDEN_OUT_DIR + ")";
  }
  return "";
}

}  // namespace orvane::ringmod::testing
