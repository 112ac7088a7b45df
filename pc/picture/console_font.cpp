#include "pc/picture/console_font.h"

#if __has_include(<zlib.h>)
#include <zlib.h>
#else
#include <fstream>
#endif

#include <cerrno>
#include <cstring>
#include <map>

#include "pc/code_page/code_page_437.h"

namespace pc {

namespace {

constexpr size_t kMaxFileBytes = 16u << 20;
constexpr int kMaxWidth = 32;
constexpr int kMaxHeight = 64;
constexpr uint64_t kMaxGlyphs = 65536;

uint32_t Le32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// Code point -> the first glyph that lists it.
using UnicodeTable = std::map<uint32_t, unsigned>;

// Version 1: per glyph, 16-bit code points up to FFFFh; FFFEh starts sequences, which we skip.
void ReadTable1(std::string_view t, unsigned glyphs, UnicodeTable* table) {
  unsigned glyph = 0;
  bool inSequences = false;
  for (size_t at = 0; at + 1 < t.size() && glyph < glyphs; at += 2) {
    uint16_t u = uint16_t(uint8_t(t[at]) | uint8_t(t[at + 1]) << 8);
    if (u == 0xFFFF) {
      ++glyph;
      inSequences = false;
    } else if (u == 0xFFFE) {
      inSequences = true;
    } else if (!inSequences) {
      table->emplace(u, glyph);
    }
  }
}

// Version 2: per glyph, UTF-8 characters up to an FFh byte; FEh starts sequences.
void ReadTable2(std::string_view t, unsigned glyphs, UnicodeTable* table) {
  unsigned glyph = 0;
  bool inSequences = false;
  size_t at = 0;
  while (at < t.size() && glyph < glyphs) {
    auto lead = uint8_t(t[at]);
    if (lead == 0xFF) {
      ++glyph;
      inSequences = false;
      ++at;
      continue;
    }
    if (lead == 0xFE) {
      inSequences = true;
      ++at;
      continue;
    }
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    if (at + length > t.size()) break;
    uint32_t cp = length == 1   ? lead
                  : length == 2 ? lead & 0x1Fu
                  : length == 3 ? lead & 0x0Fu
                                : lead & 0x07u;
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (uint8_t(t[at + k]) & 0x3Fu);
    if (!inSequences) table->emplace(cp, glyph);
    at += length;
  }
}

}  // namespace

std::optional<ConsoleFont> ConsoleFont::Parse(std::string_view b, std::string* error) {
  ConsoleFont font;
  uint64_t glyphs = 0;
  uint64_t charSize = 0;
  size_t glyphsAt = 0;
  UnicodeTable table;
  bool hasTable = false;
  std::string_view tableBytes;
  if (b.size() >= 4 && uint8_t(b[0]) == 0x36 && uint8_t(b[1]) == 0x04) {
    uint8_t mode = uint8_t(b[2]);
    font.width_ = 8;
    font.height_ = uint8_t(b[3]);
    glyphs = (mode & 0x01) ? 512 : 256;
    charSize = uint64_t(font.height_);
    glyphsAt = 4;
    hasTable = (mode & 0x06) != 0;
  } else if (b.size() >= 32 && Le32(b, 0) == 0x864AB572u) {
    uint32_t headerSize = Le32(b, 8);
    hasTable = (Le32(b, 12) & 1) != 0;
    glyphs = Le32(b, 16);
    charSize = Le32(b, 20);
    uint32_t height = Le32(b, 24);
    uint32_t width = Le32(b, 28);
    if (headerSize < 32 || width == 0 || width > kMaxWidth || height == 0 || height > kMaxHeight) {
      *error = "unusable PSF header";
      return std::nullopt;
    }
    font.width_ = int(width);
    font.height_ = int(height);
    glyphsAt = headerSize;
  } else {
    *error = "not a PSF font";
    return std::nullopt;
  }
  font.rowBytes_ = (font.width_ + 7) / 8;
  if (font.height_ == 0 || font.height_ > kMaxHeight || glyphs == 0 || glyphs > kMaxGlyphs ||
      charSize != uint64_t(font.height_) * uint64_t(font.rowBytes_)) {
    *error = "unusable PSF header";
    return std::nullopt;
  }
  uint64_t end = uint64_t(glyphsAt) + glyphs * charSize;
  if (glyphsAt > b.size() || end > b.size()) {
    *error = "PSF font cut short";
    return std::nullopt;
  }
  font.glyphs_ = unsigned(glyphs);
  font.bitmaps_.assign(b.begin() + std::ptrdiff_t(glyphsAt), b.begin() + std::ptrdiff_t(end));
  if (hasTable) {
    tableBytes = b.substr(size_t(end));
    if (uint8_t(b[0]) == 0x36) {
      ReadTable1(tableBytes, font.glyphs_, &table);
    } else {
      ReadTable2(tableBytes, font.glyphs_, &table);
    }
  }
  for (int c = 0; c < 256; ++c) {
    if (!hasTable) {
      font.glyphOf_[size_t(c)] = unsigned(c) < font.glyphs_ ? unsigned(c) : 0;
      continue;
    }
    // A character the font lacks shows as its replacement glyph, or a question mark.
    unsigned glyph = 0;
    for (uint32_t cp : {Cp437ToUnicode(uint8_t(c)), 0xFFFDu, uint32_t('?')}) {
      if (auto it = table.find(cp); it != table.end()) {
        glyph = it->second;
        break;
      }
    }
    font.glyphOf_[size_t(c)] = glyph;
  }
  return font;
}

std::optional<ConsoleFont> ConsoleFont::Load(const std::filesystem::path& file,
                                             std::string* error) {
  std::string bytes;
#if __has_include(<zlib.h>)
  errno = 0;
  gzFile in = gzopen(file.c_str(), "rb");
  if (!in) {
    *error = file.string() + ": " + (errno ? std::strerror(errno) : "cannot open");
    return std::nullopt;
  }
  char buffer[16384];
  int got = 0;
  while ((got = gzread(in, buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, size_t(got));
    if (bytes.size() > kMaxFileBytes) break;
  }
  int status = Z_OK;
  std::string why = got < 0 ? gzerror(in, &status) : "";
  gzclose(in);
  if (got < 0) {
    *error = file.string() + ": " + why;
    return std::nullopt;
  }
#else
  // Without zlib (the page build) only a plain font file is read.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = file.string() + ": cannot open";
    return std::nullopt;
  }
  char buffer[16384];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, size_t(in.gcount()));
    if (bytes.size() > kMaxFileBytes) break;
  }
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0x1F && uint8_t(bytes[1]) == 0x8B) {
    *error = file.string() + ": gzip-compressed, and this build reads only plain fonts";
    return std::nullopt;
  }
#endif
  if (bytes.size() > kMaxFileBytes) {
    *error = file.string() + ": too large for a console font";
    return std::nullopt;
  }
  auto font = Parse(bytes, error);
  if (!font) *error = file.string() + ": " + *error;
  return font;
}

bool ConsoleFont::Pixel(uint8_t character, int x, int y) const {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return false;
  size_t at = size_t(glyphOf_[character]) * size_t(rowBytes_ * height_) + size_t(y * rowBytes_) +
              size_t(x / 8);
  return (bitmaps_[at] >> (7 - x % 8)) & 1;
}

}  // namespace pc
