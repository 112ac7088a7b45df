// Code page 437 shown as Unicode, for screen dumps and the terminal.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// The glyph of a text-mode character as UTF-8 (0 and 255 show as a space).
const char* Cp437ToUtf8(uint8_t character);
// The same glyph as a Unicode code point.
uint32_t Cp437ToUnicode(uint8_t character);
// The code page 437 character for a Unicode code point, or -1.
int UnicodeToCp437(uint32_t codePoint);

}  // namespace pc
