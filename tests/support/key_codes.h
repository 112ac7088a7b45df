// Key codes as KbdGetC gives them (lib/keyboard/keyboard.h), for the host tests of the library
// and the DOS programs of its tests alike: 128 + scan code for keys without a character. The
// recorder's own keys are the library's (kKeyAltEquals, kKeyAltMinus).
#pragma once

#include <stdint.h>

namespace key_codes {

inline constexpr int16_t kF1 = 128 + 0x3B;
inline constexpr int16_t kF2 = 128 + 0x3C;
inline constexpr int16_t kF3 = 128 + 0x3D;
inline constexpr int16_t kF5 = 128 + 0x3F;
inline constexpr int16_t kF6 = 128 + 0x40;
inline constexpr int16_t kF7 = 128 + 0x41;
inline constexpr int16_t kAltX = 128 + 0x2D;

}  // namespace key_codes
