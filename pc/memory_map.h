// Where things live in the virtual PC's first megabyte.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr uint32_t kMemorySize = 0x110000;  // 1 MiB plus the high memory area

inline constexpr uint16_t kBiosDataSegment = 0x0040;
// DOS's own tables (country and upper-case tables, the current process and the like).
inline constexpr uint16_t kDosDataSegment = 0x0070;
inline constexpr uint16_t kDosDataParagraphs = 0x0090;
// The first memory control block: DOS hands out memory from here up to kTopOfMemory.
inline constexpr uint16_t kFirstMcbSegment = 0x0100;
inline constexpr uint16_t kTopOfMemory = 0xA000;  // 640 KiB

inline constexpr uint16_t kMonoTextSegment = 0xB000;
inline constexpr uint16_t kColorTextSegment = 0xB800;

// BIOS trap stubs: vector n's stub at F000:(n * 8); further traps after them.
inline constexpr uint16_t kBiosSegment = 0xF000;
inline constexpr uint16_t kStubSize = 8;
inline constexpr uint16_t kTrapBase = 0x0800;
inline constexpr uint16_t kTrapSize = 4;
inline constexpr uint16_t kTrapLimit = 0x4000;  // traps end below this offset

// BIOS data area offsets (segment 0040h).
namespace bda {
inline constexpr uint16_t kEquipment = 0x10;
inline constexpr uint16_t kMemoryKb = 0x13;
inline constexpr uint16_t kShiftFlags = 0x17;
inline constexpr uint16_t kShiftFlags2 = 0x18;
inline constexpr uint16_t kKeyHead = 0x1A;
inline constexpr uint16_t kKeyTail = 0x1C;
inline constexpr uint16_t kKeyBuffer = 0x1E;
inline constexpr uint16_t kKeyBufferEnd = 0x3E;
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
}  // namespace bda

}  // namespace pc
