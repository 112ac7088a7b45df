#include "pc/bios/rom_fonts.h"

#include <array>
#include <memory>
#include <string>

#include "pc/machine.h"
#include "pc/picture/console_font.h"

namespace pc {

namespace {

struct FontImage {
  std::array<uint8_t, RomFonts::kEnd> bytes{};
};

uint8_t GlyphRow(const ConsoleFont& font, uint8_t character, int y) {
  uint8_t row = 0;
  if (y < 0 || y >= font.height()) return 0;
  for (int x = 0; x < 8 && x < font.width(); ++x) {
    if (font.Pixel(character, x, y)) row = uint8_t(row | (0x80 >> x));
  }
  return row;
}

// Made once a process: every machine shows the same fonts.
FontImage MakeImage() {
  FontImage image;
  std::string why;
  const auto font = ConsoleFont::Load(kConsoleFontPath, &why);
  if (!font) return image;
  for (int c = 0; c < 256; ++c) {
    const auto ch = uint8_t(c);
    for (int y = 0; y < 16; ++y) image.bytes[RomFonts::k8x16 + c * 16 + y] = GlyphRow(*font, ch, y);
    // The 14-line cell drops the top and bottom rows, which the 16-line glyphs leave empty.
    for (int y = 0; y < 14; ++y)
      image.bytes[RomFonts::k8x14 + c * 14 + y] = GlyphRow(*font, ch, y + 1);
    for (int y = 0; y < 8; ++y) {
      image.bytes[RomFonts::k8x8 + c * 8 + y] =
          uint8_t(GlyphRow(*font, ch, 2 * y) | GlyphRow(*font, ch, 2 * y + 1));
    }
  }
  return image;
}

}  // namespace

void InstallRomFonts(Machine& machine) {
  static const FontImage image = MakeImage();
  const uint32_t base = Machine::Linear(RomFonts::kSegment, 0);
  machine.WriteBlock(base, image.bytes.data(), image.bytes.size());
  machine.bus().AttachMemory(base, base + RomFonts::kEnd,
                             machine.Adopt(std::make_unique<ReadOnlyMemory>()));
}

}  // namespace pc
