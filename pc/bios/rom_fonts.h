// The character fonts an EGA's or VGA's BIOS keeps in its ROM, which INT 10h 1130h hands out
// and the vectors 1Fh and 43h point at. They lie at C000h, where the adapter's ROM would be, and
// programs cannot change them. The glyphs are the console font's (pc/picture/console_font.h):
// its 16 rows, 14 of them, and 8 made of its rows in pairs; without the font they are blank.
#pragma once

#include <cstdint>

namespace pc {

class Machine;

struct RomFonts {
  static constexpr uint16_t kSegment = 0xC000;
  static constexpr uint16_t k8x8 = 0x0000;   // 256 characters of 8 bytes
  static constexpr uint16_t k8x14 = 0x0800;  // of 14
  static constexpr uint16_t k8x16 = 0x1600;  // of 16
  // The 9-dot replacements of the 8x14 and 8x16 fonts: a list of (character, glyph) ended by a
  // 0 byte. Ours is empty.
  static constexpr uint16_t kNoAlternates = 0x2600;
  static constexpr uint16_t kEnd = 0x2601;
};

// Writes the fonts and write-protects them.
void InstallRomFonts(Machine& machine);

}  // namespace pc
