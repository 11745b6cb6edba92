/*
 * Converts between Image and PNG files with libpng's simplified API. Both directions fix the
 * format to 8-bit RGBA and turn a libpng failure into an Error carrying its message.
 */
#include "png_file.h"

#include <png.h>

#include <cstring>

namespace orvane::host {

Error WritePng(const std::string& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
    return Errorf("cannot write %q: the picture is empty or its size does not match", path);
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  png.format = PNG_FORMAT_RGBA;
  const int ok = png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(),
                                         png_int_32(image.width) * 4, nullptr);
  if (!ok) {
    Error err = Errorf("cannot write %q: %s", path, png.message);
    png_image_free(&png);
    return err;
  }
  return {};
}

Result<Image> ReadPng(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    Error err = Errorf("cannot read %q: %s", path, png.message);
    png_image_free(&png);
    return {{}, err};
  }
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which computes the buffer size from it.
  png.format = PNG_FORMAT_RGBA;
  Image image;
  image.width = int32_t(png.width);
  image.height = int32_t(png.height);
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  // A row stride of 0 means tightly packed rows, top to bottom, as Image requires.
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
    Error err = Errorf("cannot read %q: %s", path, png.message);
    png_image_free(&png);
    return {{}, err};
  }
  return {std::move(image), {}};
}

}  // namespace orvane::host
