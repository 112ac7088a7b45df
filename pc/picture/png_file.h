// PNG files of pictures, through libpng.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "pc/picture/image.h"

namespace pc {

// Writes `image` as an 8-bit RGB PNG. False with a one-line reason.
bool WritePng(const Image& image, const std::filesystem::path& file, std::string* error);
// Reads any PNG as 8-bit RGB. nullopt with a one-line reason.
std::optional<Image> ReadPng(const std::filesystem::path& file, std::string* error);

}  // namespace pc
