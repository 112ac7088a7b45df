// Key words of a US keyboard, as the BIOS puts them in its buffer.
#include <array>
#include <cctype>
#include <stdexcept>
#include <string>

#include "dosbox.h"

namespace dosbox {
namespace {

// Scan codes of the printable ASCII characters from ' ' to '~' (shifted ones share the key).
constexpr std::array<uint8_t, 95> kScanCodes = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0a, 0x0b, 0x09, 0x0d, 0x33,
    0x0c, 0x34, 0x35,                                                              // ' ' to '/'
    0x0b, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a,                    // '0' to '9'
    0x27, 0x27, 0x33, 0x0d, 0x34, 0x35, 0x03,                                      // ':' to '@'
    0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // 'A' to 'M'
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1f, 0x14, 0x16, 0x2f, 0x11, 0x2d, 0x15, 0x2c,  // 'N' to 'Z'
    0x1a, 0x2b, 0x1b, 0x07, 0x0c, 0x29,                                            // '[' to '`'
    0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // 'a' to 'm'
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1f, 0x14, 0x16, 0x2f, 0x11, 0x2d, 0x15, 0x2c,  // 'n' to 'z'
    0x1a, 0x2b, 0x1b, 0x29,                                                        // '{' to '~'
};

}  // namespace

Key AltKey(char letter) {
  const unsigned char c =
      static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(letter)));
  if (c < 'A' || c > 'Z') throw std::invalid_argument("AltKey takes a letter");
  return static_cast<Key>(kScanCodes[c - ' '] << 8);
}

std::vector<Key> Keys(std::string_view text) {
  std::vector<Key> keys;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\r' || c == '\n') {
      keys.push_back(kEnter);
    } else if (c == '\t') {
      keys.push_back(kTab);
    } else if (c == '\b') {
      keys.push_back(kBackspace);
    } else if (c == 0x1b) {
      keys.push_back(kEscape);
    } else if (c >= ' ' && c <= '~') {
      keys.push_back(static_cast<Key>((kScanCodes[c - ' '] << 8) | c));
    } else {
      throw std::invalid_argument("no key types character " + std::to_string(c));
    }
  }
  return keys;
}

}  // namespace dosbox
