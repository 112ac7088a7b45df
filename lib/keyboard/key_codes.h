// Key codes as KbdGetC gives them (keyboard.h) for the keys the library and its programs name:
// the character for keys with one, 128 + scan code for the others, 256 + scan code for the grey
// cursor block, 269 for Grey Enter. The cursor keys of the keypad give the set in force.
#pragma once

#include <stdint.h>

namespace keycode {

inline constexpr int16_t kBackspace = 8;
inline constexpr int16_t kCtrlEnter = 10;
inline constexpr int16_t kEnter = 13;
inline constexpr int16_t kEscape = 27;
inline constexpr int16_t kCtrlBackspace = 127;

// The control cursor-key set (KbdResetCursor, in force from the start): Ctrl U, D, L, R and Del.
inline constexpr int16_t kUp = 21;
inline constexpr int16_t kDown = 4;
inline constexpr int16_t kLeft = 12;
inline constexpr int16_t kRight = 18;
inline constexpr int16_t kDelete = 127;
// The extended set (KbdSetCursor).
inline constexpr int16_t kExtendedUp = 128 + 0x48;
inline constexpr int16_t kExtendedDown = 128 + 0x50;
inline constexpr int16_t kExtendedLeft = 128 + 0x4B;
inline constexpr int16_t kExtendedRight = 128 + 0x4D;
inline constexpr int16_t kExtendedDelete = 128 + 0x53;

inline constexpr int16_t kHome = 128 + 0x47;
inline constexpr int16_t kEnd = 128 + 0x4F;
inline constexpr int16_t kPageUp = 128 + 0x49;
inline constexpr int16_t kPageDown = 128 + 0x51;
inline constexpr int16_t kInsert = 128 + 0x52;
inline constexpr int16_t kGreyHome = 256 + 0x47;
inline constexpr int16_t kGreyUp = 256 + 0x48;
inline constexpr int16_t kGreyLeft = 256 + 0x4B;
inline constexpr int16_t kGreyRight = 256 + 0x4D;
inline constexpr int16_t kGreyEnd = 256 + 0x4F;
inline constexpr int16_t kGreyDown = 256 + 0x50;
inline constexpr int16_t kGreyPageUp = 256 + 0x49;
inline constexpr int16_t kGreyPageDown = 256 + 0x51;
inline constexpr int16_t kGreyInsert = 256 + 0x52;
inline constexpr int16_t kGreyDelete = 256 + 0x53;
inline constexpr int16_t kGreyEnter = 269;

inline constexpr int16_t kF1 = 128 + 0x3B;
inline constexpr int16_t kF2 = 128 + 0x3C;
inline constexpr int16_t kF3 = 128 + 0x3D;
inline constexpr int16_t kF5 = 128 + 0x3F;
inline constexpr int16_t kF6 = 128 + 0x40;
inline constexpr int16_t kF7 = 128 + 0x41;
inline constexpr int16_t kF8 = 128 + 0x42;
inline constexpr int16_t kF10 = 128 + 0x44;

inline constexpr int16_t kAltA = 128 + 0x1E;
inline constexpr int16_t kAltC = 128 + 0x2E;
inline constexpr int16_t kAltD = 128 + 0x20;
inline constexpr int16_t kAltE = 128 + 0x12;
inline constexpr int16_t kAltM = 128 + 0x32;
inline constexpr int16_t kAltN = 128 + 0x31;
inline constexpr int16_t kAltP = 128 + 0x19;
inline constexpr int16_t kAltR = 128 + 0x13;
inline constexpr int16_t kAltX = 128 + 0x2D;
// The macro recorder's keys: Alt = records, Alt - ends a recording.
inline constexpr int16_t kAltMinus = 128 + 0x82;
inline constexpr int16_t kAltEquals = 128 + 0x83;

}  // namespace keycode
