// Code page 437 shown as Unicode, for screen dumps and the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The glyph of a text-mode character as UTF-8 (0 and 255 show as a space).
const char* Cp437ToUtf8(uint8_t character);
// The same glyph as a Unicode code point.
uint32_t Cp437ToUnicode(uint8_t character);
// The code page 437 character for a Unicode code point, or -1.
int UnicodeToCp437(uint32_t codePoint);

// DOS text as a host reads it: code page 437 as UTF-8, CR LF as LF, other control characters
// as they are. A CR at the end of one chunk waits for the next to see whether an LF follows.
class DosTextToUtf8 {
 public:
  std::string Convert(std::string_view dos);
  std::string Finish();  // the CR still held, if any

 private:
  bool heldCr_ = false;
};

}  // namespace pc
