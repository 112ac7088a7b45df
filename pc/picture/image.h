// A picture in memory: 8-bit RGB pixels, row after row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, three bytes a pixel

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgb(size_t(w) * size_t(h) * 3) {}
  Rgb At(int x, int y) const {
    size_t i = Index(x, y);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  void Set(int x, int y, Rgb c) {
    size_t i = Index(x, y);
    rgb[i] = c.r;
    rgb[i + 1] = c.g;
    rgb[i + 2] = c.b;
  }

 private:
  size_t Index(int x, int y) const { return (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

}  // namespace pc
