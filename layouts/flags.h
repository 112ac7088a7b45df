// The bits of the FLAGS register.
#pragma once

#include <stdint.h>

namespace layout::flags {

inline constexpr uint16_t kCarry = 0x0001;
inline constexpr uint16_t kAlwaysOne = 0x0002;  // set in every FLAGS a 386 pushes
inline constexpr uint16_t kParity = 0x0004;
inline constexpr uint16_t kAdjust = 0x0010;
inline constexpr uint16_t kZero = 0x0040;
inline constexpr uint16_t kSign = 0x0080;
inline constexpr uint16_t kTrap = 0x0100;
inline constexpr uint16_t kInterrupt = 0x0200;
inline constexpr uint16_t kDirection = 0x0400;
inline constexpr uint16_t kOverflow = 0x0800;
// Bits 12 to 15: the I/O privilege level and nested task (bits 12 to 14) are a 286's and 386's;
// an 8086 pushes all four set, a 286 in real mode all four clear, a 386 bit 15 clear.
inline constexpr uint16_t kIoPrivilege = 0x3000;
inline constexpr uint16_t kNestedTask = 0x4000;
inline constexpr uint16_t kHighFour = 0xF000;

}  // namespace layout::flags
