#include "pc/code_page/code_page_437.h"

#include <array>

namespace pc {

namespace {

constexpr std::array<const char*, 256> kGlyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  "►",  "◄", "↕",
    "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼", " ", "!", "\"", "#",  "$", "%",
    "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3", "4", "5",  "6",  "7", "8",
    "9", ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F", "G", "H",  "I",  "J", "K",
    "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[",  "\\", "]", "^",
    "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",  "o",  "p", "q",
    "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂", "Ç", "ü",  "é",  "â", "ä",
    "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô", "ö",  "ò",  "û", "ù",
    "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",  "¿",  "⌐", "¬",
    "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║",  "╗",  "╝", "╜",
    "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═",  "╬",  "╧", "╨",
    "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α",  "ß",  "Γ", "π",
    "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±", "≥", "≤",  "⌠",  "⌡", "÷",
    "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
};

}  // namespace

const char* Cp437ToUtf8(uint8_t character) {
  return kGlyphs[character];
}

uint32_t Cp437ToUnicode(uint8_t character) {
  const auto* g = reinterpret_cast<const unsigned char*>(kGlyphs[character]);
  if (g[0] < 0x80) return g[0];
  if ((g[0] & 0xE0) == 0xC0) return ((g[0] & 0x1Fu) << 6) | (g[1] & 0x3Fu);
  return ((g[0] & 0x0Fu) << 12) | ((g[1] & 0x3Fu) << 6) | (g[2] & 0x3Fu);
}

int UnicodeToCp437(uint32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return int(codePoint);
  // 0 and 255 show as a space too, but a space is 20h.
  for (int c = 1; c < 255; ++c) {
    if (c >= 0x20 && c < 0x7F) continue;
    if (Cp437ToUnicode(uint8_t(c)) == codePoint) return c;
  }
  return -1;
}

std::string DosTextToUtf8::Convert(std::string_view dos) {
  std::string out;
  for (char ch : dos) {
    uint8_t c = uint8_t(ch);
    if (heldCr_) {
      heldCr_ = false;
      if (c == '\n') {
        out += '\n';
        continue;
      }
      out += '\r';
    }
    if (c == '\r') {
      heldCr_ = true;
    } else if (c < 0x80) {
      out += char(c);
    } else {
      out += Cp437ToUtf8(c);
    }
  }
  return out;
}

std::string DosTextToUtf8::Finish() {
  bool held = heldCr_;
  heldCr_ = false;
  return held ? "\r" : "";
}

}  // namespace pc
