// The few machine operations fastvideo needs, as inline asm: video BIOS calls through INT 10h,
// the text buffer, and the DOS stay-resident call. fastvideo exists only in the real-mode build,
// and its served paths are short enough that a call through the seam would dominate them. The
// hot paths themselves are in entry.S.
#pragma once

#include <stdint.h>

namespace fv {

struct VideoRegisters {
  uint16_t ax, bx, cx, dx;
};

// INT 10h. Some BIOSes destroy BP and DS in their scroll functions, so both are kept here, and ES
// with them, since the compiled code relies on ES = DS.
inline void Video(VideoRegisters& r) {
  asm volatile(
      "pushl %%ebp\n\t"
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "int $0x10\n\t"
      "popw %%es\n\t"
      "popw %%ds\n\t"
      "popl %%ebp"
      : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
      :
      : "cc", "memory");
}

inline uint16_t Cell(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>((high << 8) | low);
}

// Cells of the text buffer, addressed by byte offset in `segment`.
inline uint16_t ReadCell(uint16_t segment, uint16_t offset) {
  uint16_t cell;
  uint32_t address = offset;
  asm volatile("movw %1, %%fs\n\tmovw %%fs:(%2), %0" : "=r"(cell) : "rm"(segment), "r"(address));
  return cell;
}

inline void WriteCharacter(uint16_t segment, uint16_t offset, uint8_t character) {
  uint32_t address = offset;
  asm volatile("movw %0, %%fs\n\tmovb %1, %%fs:(%2)"
               :
               : "rm"(segment), "q"(character), "r"(address)
               : "memory");
}

inline uint16_t DataSegment() {
  uint16_t segment;
  asm("movw %%ds, %0" : "=r"(segment));
  return segment;
}

// DOS INT 21h function 31h.
[[noreturn]] inline void StayResident(uint16_t paragraphs, uint8_t status) {
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x3100 | status)), "d"(paragraphs));
  __builtin_unreachable();
}

}  // namespace fv
