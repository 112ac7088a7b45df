// The BIOS data area at 0040:0000: the offsets of what the BIOS keeps there, and the bits of it
// that programs read.
#pragma once

#include <stdint.h>

namespace layout::bda {

inline constexpr uint16_t kSegment = 0x0040;
inline constexpr uint16_t kSize = 0x100;  // up to 0050:0000

// The linear address of an offset in the area.
constexpr uint32_t Linear(uint16_t offset) {
  return (uint32_t(kSegment) << 4) + offset;
}

inline constexpr uint16_t kEquipment = 0x10;
inline constexpr uint16_t kMemoryKb = 0x13;
inline constexpr uint16_t kShiftFlags = 0x17;
inline constexpr uint16_t kShiftFlags2 = 0x18;
inline constexpr uint16_t kKeyHead = 0x1A;
inline constexpr uint16_t kKeyTail = 0x1C;
inline constexpr uint16_t kKeyBuffer = 0x1E;     // 16 words, so it holds 15 keys
inline constexpr uint16_t kKeyBufferEnd = 0x3E;  // where the words above end
inline constexpr uint16_t kVideoMode = 0x49;
inline constexpr uint16_t kColumns = 0x4A;
inline constexpr uint16_t kPageSize = 0x4C;
inline constexpr uint16_t kPageOffset = 0x4E;
inline constexpr uint16_t kCursorPos = 0x50;    // 8 words, one per page: low column, high row
inline constexpr uint16_t kCursorShape = 0x60;  // low end line, high start line
inline constexpr uint16_t kActivePage = 0x62;
inline constexpr uint16_t kCrtcPort = 0x63;
inline constexpr uint16_t kModeSelect = 0x65;
inline constexpr uint16_t kPalette = 0x66;
inline constexpr uint16_t kTimerTicks = 0x6C;
inline constexpr uint16_t kMidnight = 0x70;
inline constexpr uint16_t kBreakFlag = 0x71;
inline constexpr uint16_t kKeyBufferStart = 0x80;
inline constexpr uint16_t kKeyBufferStop = 0x82;
inline constexpr uint16_t kRows = 0x84;
inline constexpr uint16_t kCharHeight = 0x85;
inline constexpr uint16_t kEgaInfo = 0x87;
inline constexpr uint16_t kEgaSwitches = 0x88;
inline constexpr uint16_t kVgaFlags = 0x89;
inline constexpr uint16_t kKeyboardStatus3 = 0x96;

// Of kEquipment, the word INT 11h returns.
inline constexpr uint16_t kHasDiskettes = 0x0001;
inline constexpr uint16_t kInitialVideo = 0x0030;       // the video mode the BIOS started in:
inline constexpr uint16_t kInitialColor80 = 0x0020;     // 80 x 25 colour
inline constexpr uint16_t kInitialMonochrome = 0x0030;  // 80 x 25 monochrome

// Of kShiftFlags.
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;
inline constexpr uint8_t kScrollLock = 0x10;
inline constexpr uint8_t kNumLock = 0x20;
inline constexpr uint8_t kCapsLock = 0x40;
inline constexpr uint8_t kInsert = 0x80;
// Of kBreakFlag: Ctrl-Break was pressed since the BIOS started.
inline constexpr uint8_t kBreakPressed = 0x80;
// Of kKeyboardStatus3: a 101/102-key keyboard is attached.
inline constexpr uint8_t kEnhancedKeyboard = 0x10;

}  // namespace layout::bda
