#include "pc/picture/png_file.h"

#if __has_include(<png.h>)
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pc {

namespace {

// libpng's simplified interface reports through the image record, without longjmp.
std::string Reason(const png_image& image) {
  return image.message[0] ? image.message : "libpng failed";
}

}  // namespace

bool WritePng(const Image& picture, const std::filesystem::path& file, std::string* error) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != size_t(picture.width) * size_t(picture.height) * 3) {
    *error = "cannot write " + file.string() + ": empty picture";
    return false;
  }
  FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) {
    *error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.width);
  image.height = png_uint_32(picture.height);
  image.format = PNG_FORMAT_RGB;
  bool ok = png_image_write_to_stdio(&image, out, 0, picture.rgb.data(),
                                     png_int_32(picture.width * 3), nullptr) != 0;
  if (!ok) *error = "cannot write " + file.string() + ": " + Reason(image);
  png_image_free(&image);
  if (std::fclose(out) != 0 && ok) {
    *error = "cannot write " + file.string() + ": " + std::strerror(errno);
    ok = false;
  }
  if (!ok) std::remove(file.c_str());
  return ok;
}

std::optional<Image> ReadPng(const std::filesystem::path& file, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    *error = "cannot read " + file.string() + ": " + Reason(image);
    png_image_free(&image);
    return std::nullopt;
  }
  if (uint64_t(image.width) * image.height > (uint64_t(1) << 26)) {
    *error = "cannot read " + file.string() + ": picture too large";
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  Image picture(int(image.width), int(image.height));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), png_int_32(image.width * 3),
                             nullptr)) {
    *error = "cannot read " + file.string() + ": " + Reason(image);
    png_image_free(&image);
    return std::nullopt;
  }
  return picture;
}

}  // namespace pc

#else
// A build without libpng (the page) draws its pictures elsewhere.
namespace pc {

bool WritePng(const Image&, const std::filesystem::path& file, std::string* error) {
  *error = "cannot write " + file.string() + ": this build has no PNG support";
  return false;
}

std::optional<Image> ReadPng(const std::filesystem::path& file, std::string* error) {
  *error = "cannot read " + file.string() + ": this build has no PNG support";
  return std::nullopt;
}

}  // namespace pc
#endif
