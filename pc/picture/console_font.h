// A Linux console font (PSF version 1 or 2, gzip-compressed or plain), as Debian's console font
// packages install it, and the glyph it has for each character of code page 437.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// The VGA's own 8x16 code page 437 font, from Debian's console-data package.
inline constexpr char kConsoleFontPath[] = "/usr/share/consolefonts/default8x16.psf.gz";
inline constexpr char kConsoleFontPackage[] = "console-data";

class ConsoleFont {
 public:
  // Reads a font file (gzip or plain). nullopt with a one-line reason when the file cannot be
  // read or is no usable PSF font.
  static std::optional<ConsoleFont> Load(const std::filesystem::path& file, std::string* error);
  // The same from the uncompressed bytes of a PSF file.
  static std::optional<ConsoleFont> Parse(std::string_view bytes, std::string* error);

  int width() const { return width_; }
  int height() const { return height_; }
  // Whether pixel (x, y) of the glyph of code page 437 character `character` is set.
  bool Pixel(uint8_t character, int x, int y) const;
  // Pixels 0 to 7 of row `y` of that glyph, pixel 0 in bit 7; those past its width and every
  // row past its height are clear.
  uint8_t Row8(uint8_t character, int y) const;
  // The glyph drawn for `character`: found through the font's Unicode table; a font without one
  // is taken to be in code page 437 order.
  unsigned GlyphOf(uint8_t character) const { return glyphOf_[character]; }

 private:
  int width_ = 0;
  int height_ = 0;
  int rowBytes_ = 0;
  unsigned glyphs_ = 0;
  std::vector<uint8_t> bitmaps_;  // glyph after glyph, rows of rowBytes_, leftmost pixel bit 7
  std::array<unsigned, 256> glyphOf_{};
};

}  // namespace pc
